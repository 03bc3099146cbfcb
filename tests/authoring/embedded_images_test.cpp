// The build step: images compiled from sources by add_screen_images, and
// screen_embed's behaviour on a source that does not compile.
#include <gtest/gtest.h>

#include <iterator>

#include "authoring/image_compiler.h"
#include "authoring_fixture_images.h"
#include "authoring_test_util.h"

namespace {

using namespace authoring_test;

// Checks embedded images from two sides. The images built into this test are compared with what
// CompileSourceFile makes of the same sources at run time. The other tests run screen_embed as a
// program through RunEmbed, with both outputs in a temporary folder, and look at its exit code,
// its error text and the files it leaves.
TEST(AddScreenImages, EmbedsEachSourceInOrder) {
  // Asserted, not just expected, because the loop below indexes both entries.
  ASSERT_EQ(std::size(authoring_test::kFixtureImages), 2u);
  const char* const sources[] = {"notice.screen", "shades.screen"};
  const char* const names[] = {"notice", "shades"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(sources[i]);
    const screenlib::EmbeddedImage& embedded = authoring_test::kFixtureImages[i];
    // One buffer serves both passes; only the first Length bytes are compared, so leftovers from a
    // longer image do not matter.
    static authoring::ImageBytes image;
    authoring::Diagnostic problem;
    ASSERT_TRUE(authoring::CompileSourceFile(FixturePath(sources[i]).c_str(), image, problem)) << problem.Text;
    EXPECT_STREQ(embedded.Name, names[i]);
    EXPECT_EQ(Bytes(embedded.Bytes, embedded.Bytes + embedded.Length), Bytes(image.Bytes, image.Bytes + image.Length));
  }
}

// Runs screen_embed on `sources`, writing into `folder`.
RunResult RunEmbed(const TempFolder& folder, const std::string& symbol, const std::vector<std::string>& sources) {
  // --include is the name the generated source uses to include the header, given apart from the
  // path the header is written to.
  std::vector<std::string> arguments = {"--symbol", symbol, "--source", folder / "images.cpp", "--header",
                                        folder / "images.h", "--include", "images.h"};
  arguments.insert(arguments.end(), sources.begin(), sources.end());
  return RunProgram(SCREEN_EMBED_PATH, arguments);
}

TEST(ScreenEmbed, ASourceThatDoesNotCompileStopsTheBuild) {
  TempFolder folder;
  const std::string broken = FixturePath("broken.screen");
  // The good source comes first, so the missing outputs below show that nothing is written for it
  // either once a later source fails.
  const RunResult result = RunEmbed(folder, "demo::kImages", {FixturePath("notice.screen"), broken});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Err, broken + ":6:4: the row has 2 of the picture's 3 cells\n");
  EXPECT_FALSE(FileExists(folder / "images.cpp"));
  EXPECT_FALSE(FileExists(folder / "images.h"));
}

TEST(ScreenEmbed, WritesTheDeclarationAndTheData) {
  TempFolder folder;
  // The symbol splits at its last "::" into the namespace a::b and the array kImages, whose size
  // is the number of sources.
  const RunResult result = RunEmbed(folder, "a::b::kImages", {FixturePath("notice.screen")});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  const std::string header = ReadText(folder / "images.h");
  EXPECT_NE(header.find("namespace a::b {"), std::string::npos);
  EXPECT_NE(header.find("extern const screenlib::EmbeddedImage kImages[1];"), std::string::npos);
  const std::string source = ReadText(folder / "images.cpp");
  EXPECT_NE(source.find("#include \"images.h\""), std::string::npos);
  EXPECT_NE(source.find("{kImage0, " + std::to_string(authoring_test::kFixtureImages[0].Length) + ", \"notice\"}"),
            std::string::npos);
}

TEST(ScreenEmbed, RefusesABadCommandLine) {
  TempFolder folder;
  // The first two runs pass a good source, so only the symbol can be refused; the third has a good
  // symbol and no source.
  EXPECT_EQ(RunEmbed(folder, "not a name", {FixturePath("notice.screen")}).ExitCode, 1);
  EXPECT_EQ(RunEmbed(folder, "a::", {FixturePath("notice.screen")}).ExitCode, 1);
  EXPECT_EQ(RunEmbed(folder, "a::kImages", {}).ExitCode, 1);
  EXPECT_FALSE(FileExists(folder / "images.cpp"));
}

}  // namespace

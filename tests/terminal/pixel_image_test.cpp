// Pictures as sixel and kitty bytes, read back by the test's own readers
// (tests/support/graphics_reader.h) into pixels and compared with the
// pixels drawn: sizes, scales, palettes, runs long and short, the chunks'
// limit, and pictures too large or sinks too small refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/pixel_image.h"
#include "tests/support/graphics_reader.h"

namespace {

// A picture drawn from a formula of x and y: stripes, runs and noise mixed.
struct Pattern {
  // Width and Height count source pixels, before Scale enlarges them; DrawPatternRow writes
  // exactly Width indices for a row.
  int Width;
  int Height;
  // Must be 1 to 256: it is the divisor in PatternIndex, and the largest index, Colours - 1, has
  // to fit the uint8_t that DrawPatternRow stores.
  int Colours;
  int Kind;  // 0 vertical stripes of width 5, 1 noise, 2 one colour, 3 a diagonal
};

// Serves both as the drawing and as the expected answer, so a test needs no stored picture. The
// result stays within 0 to Colours - 1.
int PatternIndex(const Pattern& pattern, int x, int y) {
  switch (pattern.Kind) {
    case 0:
      // With 16 colours, row 0 has index 0 at x 0-4, 1 at x 5-9 and 2 from x 10; each row below
      // shifts the indices by one, so neighbouring rows differ.
      return (x / 5 + y) % pattern.Colours;
    case 1:
      // Unsigned arithmetic lets the products wrap without undefined behaviour, and the shift by 7
      // leaves at most 25 bits, so the int is never negative and neither is the remainder.
      return static_cast<int>((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 7) %
             pattern.Colours;
    case 2:
      return pattern.Colours - 1;
    default:
      // The remainder turns 1 into 0 when there is a single colour, keeping the index inside the
      // palette.
      return x == y ? 1 % pattern.Colours : 0;
  }
}

// The row callback of the images: context must point to a Pattern that is still alive, and indices
// must have room for its Width bytes.
void DrawPatternRow(const void* context, int y, uint8_t* indices) {
  const auto& pattern = *static_cast<const Pattern*>(context);
  for (int x = 0; x < pattern.Width; ++x) indices[x] = static_cast<uint8_t>(PatternIndex(pattern, x, y));
}

std::vector<pcscreen::Rgb> MakePalette(int count) {
  std::vector<pcscreen::Rgb> palette;
  for (int i = 0; i < count; ++i) {
    // The casts wrap modulo 256, so index 7 gets red 259 - 256 = 3. As 37 is odd, red alone
    // differs for all 256 indices, and a mixed-up index shows as a wrong colour.
    palette.push_back({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11), static_cast<uint8_t>(i * 85)});
  }
  return palette;
}

struct ImageCase {
  const char* Name;
  Pattern Shape;
  int Scale;
};

// Sizes around the sixel band of six rows and the kitty chunk of 3072 bytes.
constexpr ImageCase kImageCases[] = {
    {"one pixel", {1, 1, 1, 2}, 1},
    {"a band and a row", {13, 7, 16, 0}, 1},
    {"exact bands", {40, 12, 16, 1}, 1},
    {"a screen's row at scale 2", {80 * 8, 16, 16, 0}, 2},
    {"noise at scale 3", {37, 11, 16, 1}, 3},
    {"a diagonal, mostly blank", {50, 50, 2, 3}, 1},
    {"256 colours", {64, 20, 256, 1}, 1},
};

// Shared by the sinks of every test, each starting again at offset 0. Output must be copied into a
// string before the next sink writes over it.
std::vector<char> Buffer(16 * 1024 * 1024);

// The image holds pointers into c and palette, not copies, so both must outlive its use; a
// temporary palette would leave it dangling.
terminal::PixelImage MakeImage(const ImageCase& c, const std::vector<pcscreen::Rgb>& palette) {
  return terminal::PixelImage{c.Shape.Width, c.Shape.Height, c.Scale, palette.data(), c.Shape.Colours, DrawPatternRow,
                              &c.Shape};
}

TEST(SixelImage, ReadsBackAsThePixelsDrawn) {
  for (const ImageCase& c : kImageCases) {
    SCOPED_TRACE(c.Name);
    const auto palette = MakePalette(c.Shape.Colours);
    terminal::ByteSink sink = {Buffer.data(), Buffer.size(), 0, false};
    ASSERT_TRUE(terminal::AppendSixelImage(MakeImage(c, palette), sink));
    const std::string bytes(Buffer.data(), sink.Count);
    const graphics_reader::SixelPicture picture = graphics_reader::ReadSixel(bytes);
    ASSERT_TRUE(picture.IsValid) << picture.Problem;
    // An assertion that stops the test, because the loops below take their bounds from the picture
    // read back.
    ASSERT_EQ(picture.Width, c.Shape.Width * c.Scale);
    ASSERT_EQ(picture.Height, c.Shape.Height * c.Scale);
    // Mismatches are counted so that a broken picture gives one failure, not one for each of up to
    // 40960 pixels (1280 x 32).
    int wrong = 0;
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        // Dividing by the scale finds the source pixel: at scale 3, output columns 0-2 come from
        // column 0 and column 110 from 36. The comparison is of palette indices, so the registers
        // must keep the palette's numbering.
        wrong += picture.Pixels[static_cast<size_t>(y) * picture.Width + x] !=
                 PatternIndex(c.Shape, x / c.Scale, y / c.Scale);
      }
    }
    EXPECT_EQ(wrong, 0);
    // Every register used is the palette's colour, within sixel's percent steps.
    for (const auto& [index, percent] : picture.Registers) {
      const pcscreen::Rgb& want = palette[static_cast<size_t>(index)];
      const graphics_reader::Colour shown = {graphics_reader::PercentToChannel(percent.Red),
                                             graphics_reader::PercentToChannel(percent.Green),
                                             graphics_reader::PercentToChannel(percent.Blue)};
      // One percent is 2.55 channel steps, so the nearest percent is at most about 1.3 off, and
      // rounding back adds at most a half: 37 is 14.5 percent, and 15 percent is 38.25.
      EXPECT_LE(std::abs(shown.Red - want.Red), 2) << index;
      EXPECT_LE(std::abs(shown.Green - want.Green), 2) << index;
      EXPECT_LE(std::abs(shown.Blue - want.Blue), 2) << index;
    }
    // Stripes five pixels wide and one-colour rows are runs: repeats, which keep the bytes few.
    if ((c.Shape.Kind == 0 || c.Shape.Kind == 2) && c.Shape.Width >= 5) {
      // The width condition leaves out the one-pixel case, which has no run to repeat.
      EXPECT_GT(picture.RepeatCount, 0);
    }
  }
}

TEST(KittyImage, ReadsBackAsThePixelsDrawnInChunksOfTheProtocol) {
  for (const ImageCase& c : kImageCases) {
    SCOPED_TRACE(c.Name);
    const auto palette = MakePalette(c.Shape.Colours);
    terminal::ByteSink sink = {Buffer.data(), Buffer.size(), 0, false};
    // The 7 is the image's id, read back as key i; the zeros give no size in cells, and false asks
    // for the picture to be shown at once.
    ASSERT_TRUE(terminal::AppendKittyImage(MakeImage(c, palette), {7, 0, 0, false}, sink));
    const std::string bytes(Buffer.data(), sink.Count);
    const graphics_reader::KittyPicture picture = graphics_reader::ReadKitty(bytes);
    ASSERT_TRUE(picture.IsValid) << picture.Problem;
    EXPECT_EQ(picture.BytesRead, bytes.size());  // nothing after the last chunk
    EXPECT_EQ(picture.Keys.at("i"), "7");
    EXPECT_EQ(picture.Keys.at("q"), "2");  // no answer comes back into the keys
    EXPECT_EQ(picture.Keys.at("C"), "1");  // the cursor stays
    // Base64 turns 3 bytes into 4 characters, so a full chunk of 3072 bytes is 4096 characters.
    EXPECT_LE(picture.LongestChunk, 4096u);
    ASSERT_EQ(picture.Width, c.Shape.Width * c.Scale);
    ASSERT_EQ(picture.Height, c.Shape.Height * c.Scale);
    int wrong = 0;
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        // Kitty output carries RGB, not indices, so the expected index goes through the palette
        // and must match exactly, without sixel's tolerance.
        const pcscreen::Rgb& want = palette[static_cast<size_t>(PatternIndex(c.Shape, x / c.Scale, y / c.Scale))];
        const uint8_t* got = &picture.Rgb[(static_cast<size_t>(y) * picture.Width + x) * 3];
        wrong += got[0] != want.Red || got[1] != want.Green || got[2] != want.Blue;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(KittyImage, NamesItsCellsWhenGiven) {
  const Pattern shape = {16, 16, 2, 1};
  const auto palette = MakePalette(2);
  terminal::ByteSink sink = {Buffer.data(), Buffer.size(), 0, false};
  ASSERT_TRUE(terminal::AppendKittyImage({16, 16, 1, palette.data(), 2, DrawPatternRow, &shape}, {3, 2, 1, false}, sink));
  const auto picture = graphics_reader::ReadKitty(std::string(Buffer.data(), sink.Count));
  ASSERT_TRUE(picture.IsValid) << picture.Problem;
  EXPECT_EQ(picture.Keys.at("c"), "2");
  EXPECT_EQ(picture.Keys.at("r"), "1");
  // Kept, not shown, and placed by a window of its rows.
  terminal::ByteSink kept = {Buffer.data(), Buffer.size(), 0, false};
  ASSERT_TRUE(terminal::AppendKittyImage({16, 16, 1, palette.data(), 2, DrawPatternRow, &shape}, {3, 0, 0, true}, kept));
  const auto keptPicture = graphics_reader::ReadKitty(std::string(Buffer.data(), kept.Count));
  ASSERT_TRUE(keptPicture.IsValid) << keptPicture.Problem;
  // In the kitty protocol, a=t only transmits the image, while a=T would also display it.
  EXPECT_EQ(keptPicture.Keys.at("a"), "t");
  EXPECT_EQ(keptPicture.Keys.count("p"), 0u);  // no placement of its own
  terminal::ByteSink place = {Buffer.data(), Buffer.size(), 0, false};
  terminal::AppendKittyPlace(3, 32, 640, 384, place);
  // The window starts 32 pixel rows down and is 640 by 384 pixels; the id has to be the one the
  // image was sent with.
  EXPECT_EQ(std::string(Buffer.data(), place.Count), "\x1b_Ga=p,i=3,p=1,x=0,y=32,w=640,h=384,C=1,q=2\x1b\\");
  terminal::ByteSink deletion = {Buffer.data(), Buffer.size(), 0, false};
  terminal::AppendKittyDelete(3, deletion);
  EXPECT_EQ(std::string(Buffer.data(), deletion.Count), "\x1b_Ga=d,d=I,i=3,q=2\x1b\\");
}

TEST(PixelImage, RefusesWhatCannotGoOut) {
  // Shared by all the cases below; DrawPatternRow goes by this width of 100, whatever width the
  // image itself states.
  const Pattern shape = {100, 100, 16, 1};
  const auto palette = MakePalette(16);
  struct Case {
    const char* Name;
    terminal::PixelImage Image;
    size_t Capacity;
  };
  // The first case is within the width limit until scale 2 doubles it, so the limit must be
  // checked on the scaled size. The last is a valid picture that fails on capacity alone.
  const Case kCases[] = {
      {"wider than the buffers", {terminal::kMaxImageWidth / 2 + 1, 1, 2, palette.data(), 16, DrawPatternRow, &shape}, Buffer.size()},
      {"taller", {1, terminal::kMaxImageHeight + 1, 1, palette.data(), 16, DrawPatternRow, &shape}, Buffer.size()},
      {"no pixels", {0, 10, 1, palette.data(), 16, DrawPatternRow, &shape}, Buffer.size()},
      {"scale 0", {10, 10, 0, palette.data(), 16, DrawPatternRow, &shape}, Buffer.size()},
      {"no colours", {10, 10, 1, palette.data(), 0, DrawPatternRow, &shape}, Buffer.size()},
      {"a sink too small", {100, 100, 1, palette.data(), 16, DrawPatternRow, &shape}, 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    terminal::ByteSink sixel = {Buffer.data(), c.Capacity, 0, false};
    EXPECT_FALSE(terminal::AppendSixelImage(c.Image, sixel));
    // A fresh sink, so that a refusal here cannot come from what the sixel attempt left in its
    // own.
    terminal::ByteSink kitty = {Buffer.data(), c.Capacity, 0, false};
    EXPECT_FALSE(terminal::AppendKittyImage(c.Image, {1, 0, 0, false}, kitty));
  }
}

}  // namespace

// An archive's member read through the loader as a file is: named
// ARCHIVE:MEMBER, held to a file's limit, an archive inside it not opened,
// and a whole archive refused with the form that names a member.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "art/canvas.h"
#include "tests/archives/archive_maker.h"
#include "tests/support/temp_folder.h"

namespace {

art::Canvas Canvas;  // 20 MB: never on the stack
art::Canvas Unpacked;
art::LoadReport Report;
art::InputBytes Input;  // 32 MB: static

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kPiece = "\x1b[1;33;44mPack\xdb\xb1\x1b[0m\r\nline two\r\n";

TEST(ArchiveMember, ReadsAsTheSameFileUnpacked) {
  testsupport::TempFolder folder;
  WriteFile(folder / "piece.ans", kPiece);
  WriteFile(folder / "p.zip", testsupport::MakeZip({testsupport::DeflatedEntry("DIR/piece.ans", kPiece)}));
  ASSERT_TRUE(art::LoadCanvas((folder / "piece.ans").c_str(), {}, Input, Unpacked, Report)) << Report.Problem.Text;
  const std::string member = folder / "p.zip:DIR/piece.ans";
  ASSERT_TRUE(art::LoadCanvas(member.c_str(), {}, Input, Canvas, Report)) << Report.Problem.Text;
  EXPECT_EQ(Canvas.Kind, art::FileKind::Ansi);  // by the member's name, as the file's
  EXPECT_EQ(Canvas.Width, Unpacked.Width);
  EXPECT_EQ(Canvas.Height, Unpacked.Height);
  EXPECT_EQ(Canvas.ByteCount, kPiece.size());
  EXPECT_EQ(std::memcmp(Canvas.Cells, Unpacked.Cells, static_cast<size_t>(Canvas.Width) * Canvas.Height * 2), 0);
}

// Each refusal names the member (or the archive) and says why.
TEST(ArchiveMember, RefusalsSayWhy) {
  testsupport::TempFolder folder;
  testsupport::ZipEntry imploded = testsupport::StoredEntry("old.ans", "not really imploded");
  imploded.Method = 6;
  testsupport::ZipEntry locked = testsupport::StoredEntry("locked.ans", kPiece);
  locked.Flags = 1;
  const std::string inner = testsupport::MakeZip({testsupport::StoredEntry("a.ans", kPiece)});
  // One byte past a file's limit, deflated to little.
  const std::string big(32 * 1024 * 1024 + 1, ' ');
  WriteFile(folder / "p.zip", testsupport::MakeZip({imploded, locked, testsupport::StoredEntry("inner.zip", inner),
                                                    testsupport::DeflatedEntry("big.asc", big)}));
  struct Case {
    const char* path;
    const char* said;
  };
  const Case cases[] = {
      {"p.zip:old.ans", "compressed by a method that cannot be read"},
      {"p.zip:locked.ans", "encrypted"},
      {"p.zip:inner.zip", "an archive inside the archive, which is not opened"},
      {"p.zip:big.asc", "expands past 33554432 bytes"},
      {"p.zip:missing.ans", "the archive has no member of that name"},
      {"p.zip", "an archive: name one of its members as ARCHIVE:NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = folder / c.path;
    EXPECT_FALSE(art::LoadCanvas(path.c_str(), {}, Input, Canvas, Report));
    EXPECT_NE(std::string(Report.Problem.Text).find(c.said), std::string::npos) << Report.Problem.Text;
    EXPECT_STREQ(Report.Problem.File, path.c_str());
  }
}

}  // namespace

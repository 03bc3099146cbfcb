// Binary art: BinaryText of several widths with and without SAUCE, XBin raw
// and compressed (every run type) with and without palette and font, the
// window from a row, and bad files.
#include <gtest/gtest.h>

#include "tests/art/art_window.h"
#include "tests/authoring/authoring_test_util.h"
#include "pcscreen/cell_store.h"
#include "tests/art/art_test_util.h"

namespace {

using namespace authoring_test;
using art_test::ArtAttr;
using art_test::ArtChar;
using art_test::MakeCells;
using art_test::MakeCompressedCells;
using art_test::MakeExpandedCells;
using art_test::MakeXBinHeader;

// A SAUCE record of `dataType` and `fileType` with `flags`, after the end-of-file byte.
std::string MakeSauce(uint8_t dataType, uint8_t fileType, uint8_t flags = 0) {
  std::string record(128, '\0');
  record.replace(0, 7, "SAUCE00");
  record[94] = static_cast<char>(dataType);
  record[95] = static_cast<char>(fileType);
  record[105] = static_cast<char>(flags);
  return "\x1a" + record;
}

struct ReadResult {
  bool IsRead;
  Bytes Screen;
  art_window::ArtNotes Notes;
  std::string Problem;
};

ReadResult ReadBin(const std::string& file, int width, int fromRow = 0) {
  ReadResult result{false, Bytes(pcscreen::kScreenBytes, 0xEE), {}, ""};
  authoring::Diagnostic problem{};
  result.IsRead = art_window::ReadBinaryText(reinterpret_cast<const uint8_t*>(file.data()), file.size(), width, fromRow,
                                            result.Screen.data(), result.Notes, problem);
  result.Problem = problem.Text;
  return result;
}

ReadResult ReadXBin(const std::string& file, int fromRow = 0) {
  ReadResult result{false, Bytes(pcscreen::kScreenBytes, 0xEE), {}, ""};
  authoring::Diagnostic problem{};
  result.IsRead = art_window::ReadXBin(reinterpret_cast<const uint8_t*>(file.data()), file.size(), fromRow,
                                      result.Screen.data(), result.Notes, problem);
  result.Problem = problem.Text;
  return result;
}

// Where the screen differs from art `width` x `height` seen from row `fromRow`
// (blank where the art has no cell); "" when it does not.
std::string CompareWithArt(const Bytes& screen, int width, int height, int fromRow) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int artRow = fromRow + row;
      const bool isArt = column < width && artRow < height;
      const uint8_t code = isArt ? ArtChar(artRow, column) : ' ';
      const uint8_t attribute = isArt ? ArtAttr(artRow, column) : 0x07;
      const uint8_t* cell = &screen[row * pcscreen::kRowBytes + column * 2];
      if (cell[0] != code || cell[1] != attribute) {
        return "row " + std::to_string(row) + " column " + std::to_string(column);
      }
    }
  }
  return "";
}

TEST(BinaryText, WidthsAndWindows) {
  struct Case {
    const char* Name;
    std::string File;
    int WidthOption;
    int FromRow;
    int Width;   // the art's as read
    int Height;
    bool HasSauce;
  };
  const Case cases[] = {
      {"160 columns by default", MakeCells(160, 25), 0, 0, 160, 25, false},
      {"--width 40", MakeCells(40, 30), 40, 0, 40, 30, false},
      {"--width 80, from row 10", MakeCells(80, 30), 80, 10, 80, 30, false},
      {"SAUCE width 40 wins over --width", MakeCells(40, 12) + MakeSauce(5, 20), 100, 0, 40, 12, true},
      {"SAUCE width 160, from row 3", MakeCells(160, 40) + MakeSauce(5, 80), 0, 3, 160, 40, true},
      {"a SAUCE of another data type gives no width", MakeCells(80, 5) + MakeSauce(2, 1), 80, 0, 80, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = ReadBin(c.File, c.WidthOption, c.FromRow);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    EXPECT_EQ(result.Notes.Width, c.Width);
    EXPECT_EQ(result.Notes.RowCount, c.Height);
    EXPECT_EQ(result.Notes.HasSauce, c.HasSauce);
    EXPECT_EQ(CompareWithArt(result.Screen, c.Width, c.Height, c.FromRow), "");
  }
  // The short last row has its ten cells (row 3 of MakeCells(10, 1) is row 0's), then blanks.
  const ReadResult shortRow = ReadBin(MakeCells(80, 3) + MakeCells(10, 1) + "Z", 80);
  EXPECT_EQ(shortRow.Notes.RowCount, 4);
  EXPECT_EQ(shortRow.Screen[3 * pcscreen::kRowBytes + 9 * 2], ArtChar(0, 9));
  EXPECT_EQ(shortRow.Screen[3 * pcscreen::kRowBytes + 10 * 2], ' ');  // the lone 'Z' has no attribute: left out
  EXPECT_EQ(shortRow.Screen[3 * pcscreen::kRowBytes + 10 * 2 + 1], 0x07);
  // iCE in the SAUCE flags.
  EXPECT_TRUE(ReadBin(MakeCells(80, 2) + MakeSauce(5, 40, 1), 0).Notes.IsIce);
  EXPECT_FALSE(ReadBin(MakeCells(80, 2) + MakeSauce(5, 40, 0), 0).Notes.IsIce);
  // No cells at all.
  const ReadResult empty = ReadBin("", 80);
  EXPECT_FALSE(empty.IsRead);
  EXPECT_EQ(empty.Problem, "the BinaryText holds no cells");
}

TEST(XBin, RawAndCompressedWithPaletteAndFont) {
  const std::string palette(48, '\x3F');
  const std::string font16(256 * 16, '\x55');
  const std::string font512(512 * 8, '\x55');
  struct Case {
    const char* Name;
    std::string File;
    bool HasPalette;
    bool HasFont;
    bool IsIce;
  };
  const Case cases[] = {
      {"raw", MakeXBinHeader(8, 2, 16, 0) + MakeExpandedCells(), false, false, false},
      {"compressed", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells(), false, false, false},
      {"palette", MakeXBinHeader(8, 2, 16, 1) + palette + MakeExpandedCells(), true, false, false},
      {"font", MakeXBinHeader(8, 2, 16, 2) + font16 + MakeExpandedCells(), false, true, false},
      {"palette, 512-character font, compressed, iCE",
       MakeXBinHeader(8, 2, 8, 1 | 2 | 4 | 8 | 16) + palette + font512 + MakeCompressedCells(), true, true, true},
      {"SAUCE after the cells", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells() + MakeSauce(6, 0), false, false,
       false},
      {"iCE in SAUCE", MakeXBinHeader(8, 2, 16, 0) + MakeExpandedCells() + MakeSauce(6, 0, 1), false, false, true},
  };
  const std::string expanded = MakeExpandedCells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = ReadXBin(c.File);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    EXPECT_EQ(result.Notes.Width, 8);
    EXPECT_EQ(result.Notes.RowCount, 2);
    EXPECT_EQ(result.Notes.HasPalette, c.HasPalette);
    EXPECT_EQ(result.Notes.HasFont, c.HasFont);
    EXPECT_EQ(result.Notes.IsIce, c.IsIce);
    for (int i = 0; i < 16; ++i) {
      const uint8_t* cell = &result.Screen[(i / 8) * pcscreen::kRowBytes + (i % 8) * 2];
      EXPECT_EQ(cell[0], static_cast<uint8_t>(expanded[i * 2])) << "cell " << i;
      EXPECT_EQ(cell[1], static_cast<uint8_t>(expanded[i * 2 + 1])) << "cell " << i;
    }
    EXPECT_EQ(result.Screen[8 * 2], ' ');  // past the art's width: blank
    EXPECT_EQ(result.Screen[2 * pcscreen::kRowBytes + 1], 0x07);
  }
}

TEST(XBin, WindowOfTallArt) {
  const std::string file = MakeXBinHeader(100, 60, 16, 0) + MakeCells(100, 60);
  for (int fromRow : {0, 7, 35, 59}) {
    SCOPED_TRACE(fromRow);
    const ReadResult result = ReadXBin(file, fromRow);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    EXPECT_EQ(result.Notes.RowCount, 60);
    EXPECT_EQ(CompareWithArt(result.Screen, 100, 60, fromRow), "");
  }
}

TEST(XBin, Refusals) {
  struct Case {
    const char* Name;
    std::string File;
    std::string Problem;
  };
  const Case cases[] = {
      {"empty", "", "not XBin: no \"XBIN\" signature"},
      {"ANSI art", "XBIX\x1a" + std::string(20, ' '), "not XBin: no \"XBIN\" signature"},
      {"header cut short", "XBIN\x1a\x08\x00\x02", "XBin header cut short: 11 bytes needed, 6 in the file"},
      {"no cells", MakeXBinHeader(0, 2, 16, 0), "the XBin is 0 x 2 cells"},
      {"font of no height", MakeXBinHeader(8, 2, 0, 2) + MakeExpandedCells(),
       "the XBin font is 0 pixels high; 1 to 32 are possible"},
      {"palette cut short", MakeXBinHeader(8, 2, 16, 1) + std::string(40, '\0'), "XBin palette cut short: 48 bytes needed, 40 in the file"},
      {"raw cells cut short", MakeXBinHeader(8, 2, 16, 0) + MakeExpandedCells().substr(0, 30),
       "XBin cells cut short: 32 bytes needed, 30 in the file"},
      {"compressed cells cut short", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells().substr(0, 14),
       "XBin compressed cells cut short: 7 of 16 cells in the file"},
      {"a run's data cut short", MakeXBinHeader(8, 2, 16, 4) + "\x05" "ab",
       "XBin compressed cells cut short: 0 of 16 cells in the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = ReadXBin(c.File);
    EXPECT_FALSE(result.IsRead);
    EXPECT_EQ(result.Problem, c.Problem);
  }
}

TEST(BinaryArt, AnyBytesAreSafe) {
  std::mt19937 random(1991);
  for (int round = 0; round < 3000; ++round) {
    std::string file(std::uniform_int_distribution<int>(0, 600)(random), '\0');
    for (char& byte : file) byte = static_cast<char>(random());
    if (round % 2 == 0) {
      const std::string header = MakeXBinHeader(static_cast<int>(random() % 300), static_cast<int>(random() % 300),
                                                static_cast<int>(random() % 40), static_cast<uint8_t>(random() & 0x1F));
      file.replace(0, std::min(file.size(), header.size()), header);
    }
    const int fromRow = static_cast<int>(random() % 50);
    const ReadResult xbin = ReadXBin(file, fromRow);
    const ReadResult bin = ReadBin(file, static_cast<int>(random() % 300), fromRow);
    for (const ReadResult* result : {&xbin, &bin}) {
      if (!result->IsRead) continue;
      ASSERT_GE(result->Notes.Width, 1);
      ASSERT_GE(result->Notes.RowCount, 1);
      ASSERT_LE(result->Notes.RowCount, art::kMaxRows);
    }
  }
}

}  // namespace

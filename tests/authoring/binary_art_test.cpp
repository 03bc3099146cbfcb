// Binary art: BinaryText of several widths with and without SAUCE, XBin raw
// and compressed (every run type) with and without palette and font, the
// window from a row, bad files, and scrtool encode --bin, --xbin and --ansi.
#include <gtest/gtest.h>

#include "art_window.h"
#include "authoring_test_util.h"
#include "pcscreen/cell_store.h"
#include "tests/art/art_test_util.h"

namespace {

using namespace authoring_test;
using art_test::ArtAttr;
using art_test::ArtChar;
using art_test::MakeCells;
using art_test::MakeXBinHeader;

// A SAUCE record of `dataType` and `fileType` with `flags`, after the end-of-file byte.
std::string MakeSauce(uint8_t dataType, uint8_t fileType, uint8_t flags = 0) {
  // A SAUCE record is 128 bytes long. The zero fill leaves every field not set below empty, and
  // the string keeps these NUL bytes because its length is given.
  std::string record(128, '\0');
  record.replace(0, 7, "SAUCE00");
  // Offsets 94, 95 and 105 count from the "S" of the signature; the 0x1A put in front on return
  // moves them one byte further in the file. For BinaryText (data type 5) the file type is half
  // the width, so 20 means 40 columns and 80 means 160.
  record[94] = static_cast<char>(dataType);
  record[95] = static_cast<char>(fileType);
  record[105] = static_cast<char>(flags);
  return "\x1a" + record;
}

// Both readers report in this one form, so AnyBytesAreSafe can check them in a single loop. When
// IsRead is false the tests look at Problem alone, not at Screen or Notes.
struct ReadResult {
  bool IsRead;
  Bytes Screen;
  art_window::ArtNotes Notes;
  std::string Problem;
};

ReadResult ReadBin(const std::string& file, int width, int fromRow = 0) {
  // A cell the reader fails to write keeps 0xEE in both bytes. That is not the blank cell (space
  // in 0x07), so CompareWithArt notices a missing blank as well as a missing art cell.
  ReadResult result{false, Bytes(pcscreen::kScreenBytes, 0xEE), {}, ""};
  authoring::Diagnostic problem{};
  result.IsRead = art_window::ReadBinaryText(reinterpret_cast<const uint8_t*>(file.data()), file.size(), width, fromRow,
                                            result.Screen.data(), result.Notes, problem);
  // The text is copied because `problem` ends with this function.
  result.Problem = problem.Text;
  return result;
}

// Takes no width, unlike ReadBin, because an XBin header carries its own. The screen starts as
// 0xEE for the same reason as there.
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
      // Art narrower than the screen leaves blanks on the right, and a window that runs past the
      // last art row leaves them below. With height 30 and fromRow 10, screen row 19 shows art row
      // 29 and rows 20 to 24 must be blank.
      const bool isArt = column < width && artRow < height;
      const uint8_t code = isArt ? ArtChar(artRow, column) : ' ';
      const uint8_t attribute = isArt ? ArtAttr(artRow, column) : 0x07;
      const uint8_t* cell = &screen[row * pcscreen::kRowBytes + column * 2];
      if (cell[0] != code || cell[1] != attribute) {
        // The position is the screen's, not the art's; add fromRow to the row to find the art
        // cell.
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
    // 0 stands for no --width given: the first case passes it and comes out 160 columns wide.
    int WidthOption;
    int FromRow;
    int Width;   // the art's as read
    int Height;
    bool HasSauce;
  };
  // RowCount also shows which width was used. In the SAUCE width 40 case the 480 cells make 12
  // rows of 40, but would make 5 rows of 100, the last one short.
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
  // The file is 480 + 20 + 1 = 501 bytes, which is 250 whole cells. 240 of them fill three rows of
  // 80, and the ten left over count as a fourth row.
  EXPECT_EQ(shortRow.Notes.RowCount, 4);
  EXPECT_EQ(shortRow.Screen[3 * pcscreen::kRowBytes + 9 * 2], ArtChar(0, 9));
  EXPECT_EQ(shortRow.Screen[3 * pcscreen::kRowBytes + 10 * 2], ' ');  // the lone 'Z' has no attribute: left out
  EXPECT_EQ(shortRow.Screen[3 * pcscreen::kRowBytes + 10 * 2 + 1], 0x07);
  // iCE in the SAUCE flags.
  EXPECT_TRUE(ReadBin(MakeCells(80, 2) + MakeSauce(5, 40, 1), 0).Notes.IsIce);
  // This file differs from the one before only in the flags byte, so bit 0 alone decides IsIce.
  EXPECT_FALSE(ReadBin(MakeCells(80, 2) + MakeSauce(5, 40, 0), 0).Notes.IsIce);
  // No cells at all.
  const ReadResult empty = ReadBin("", 80);
  // An empty file is refused rather than shown as a blank screen, even though the width is valid.
  EXPECT_FALSE(empty.IsRead);
  EXPECT_EQ(empty.Problem, "the BinaryText holds no cells");
}

// The same 8 x 2 cells, compressed with one run of each type; the last run
// goes on from row 0 to row 1.
std::string MakeCompressedCells() {
  // Each run starts with a byte whose top two bits give the type and whose low six bits give the
  // cell count less one. The literals are split because a hex escape swallows any hex digits after
  // it: "\x11b" would not be 0x11 and then 'b'.
  std::string data;
  // 0x01 is type 0 with count 1 + 1 = 2, followed by two character and attribute pairs.
  data += "\x01" "a\x11" "b\x12";   // raw, two cells
  // 0x42 is type 1 with count 2 + 1 = 3: the character comes once, then one attribute for each
  // cell.
  data += "\x42" "c\x21\x22\x23";  // one character, three attributes
  // 0x81 is type 2 with count 1 + 1 = 2: here the attribute comes first, then the characters.
  data += "\x81\x31" "de";         // one attribute, two characters
  // 0xC8 is type 3 with count 8 + 1 = 9. Seven cells come before it, so one of the nine ends row 0
  // and eight fill row 1, for 16 in all.
  data += "\xC8" "g\x41";          // one cell, nine times
  return data;
}

// The cells MakeCompressedCells gives, uncompressed.
std::string MakeExpandedCells() {
  // Must stay in step with MakeCompressedCells, since one list of expected cells serves the raw
  // and the compressed cases. Seven cells and nine repeats make 16 cells, or 32 bytes.
  std::string cells = "a\x11" "b\x12" "c\x21" "c\x22" "c\x23" "d\x31" "e\x31";
  for (int i = 0; i < 9; ++i) cells += "g\x41";
  return cells;
}

TEST(XBin, RawAndCompressedWithPaletteAndFont) {
  // 16 colours of three bytes each. A reader that skipped too little of the palette or font would
  // take 0x3F or 0x55 for cells, and neither value occurs in the expected ones.
  const std::string palette(48, '\x3F');
  const std::string font16(256 * 16, '\x55');
  // As long as font16, 4096 bytes, but with 8 rows a character. A reader that ignored the
  // 512-character flag (16) would skip only 2048 bytes and start the cells inside the font.
  const std::string font512(512 * 8, '\x55');
  struct Case {
    const char* Name;
    std::string File;
    bool HasPalette;
    bool HasFont;
    // True through either source: flag 8 in the XBin header or bit 0 of the SAUCE flags. The last
    // case has header flags of 0 and relies on SAUCE alone.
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
    // Cell i of the 8-wide art is at row i / 8 and column i % 8; cell 9, for example, is row 1,
    // column 1.
    for (int i = 0; i < 16; ++i) {
      const uint8_t* cell = &result.Screen[(i / 8) * pcscreen::kRowBytes + (i % 8) * 2];
      EXPECT_EQ(cell[0], static_cast<uint8_t>(expanded[i * 2])) << "cell " << i;
      EXPECT_EQ(cell[1], static_cast<uint8_t>(expanded[i * 2 + 1])) << "cell " << i;
    }
    EXPECT_EQ(result.Screen[8 * 2], ' ');  // past the art's width: blank
    // Row 2 lies below the two-row art, so even its first column has the blank attribute.
    EXPECT_EQ(result.Screen[2 * pcscreen::kRowBytes + 1], 0x07);
  }
}

TEST(XBin, WindowOfTallArt) {
  const std::string file = MakeXBinHeader(100, 60, 16, 0) + MakeCells(100, 60);
  // 35 is the last row that still fills the screen (35 to 59), while 59 leaves one art row and 24
  // blank ones. The art is also wider than the screen, so each row read must skip the 20 columns
  // past 80.
  for (int fromRow : {0, 7, 35, 59}) {
    SCOPED_TRACE(fromRow);
    const ReadResult result = ReadXBin(file, fromRow);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    // RowCount is the height of the whole art, whatever row the window starts from.
    EXPECT_EQ(result.Notes.RowCount, 60);
    EXPECT_EQ(CompareWithArt(result.Screen, 100, 60, fromRow), "");
  }
}

TEST(XBin, Refusals) {
  struct Case {
    const char* Name;
    // A plain literal ends at its first NUL when it becomes a string, so the "header cut short"
    // file is the signature, 0x1A and 0x08: the 6 bytes its message counts.
    std::string File;
    std::string Problem;
  };
  // The compressed cells cut to 14 bytes keep the first three runs whole (5 + 5 + 4 bytes), hence
  // 7 cells. In the last case 0x05 announces six raw cells, 12 bytes, but two follow, and no cell
  // of that broken run is counted.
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
  // The fixed seed repeats the same files on every run of one build, so a failing round can be
  // reproduced.
  std::mt19937 random(1991);
  for (int round = 0; round < 3000; ++round) {
    std::string file(std::uniform_int_distribution<int>(0, 600)(random), '\0');
    for (char& byte : file) byte = static_cast<char>(random());
    // Random bytes hardly ever begin with "XBIN", so half the rounds get a real header to take
    // ReadXBin past its signature check.
    if (round % 2 == 0) {
      // The ranges take in values the reader must refuse, such as a width of 0 or a font height of
      // 0 or 33 to 39. The mask 0x1F lets all five flags occur in any mix.
      const std::string header = MakeXBinHeader(static_cast<int>(random() % 300), static_cast<int>(random() % 300),
                                                static_cast<int>(random() % 40), static_cast<uint8_t>(random() & 0x1F));
      // The whole header goes in even when the file is shorter than it, so such a file grows to
      // exactly a header with nothing after it.
      file.replace(0, std::min(file.size(), header.size()), header);
    }
    // Chosen without regard to the art's height, so the window may start past the last row.
    const int fromRow = static_cast<int>(random() % 50);
    const ReadResult xbin = ReadXBin(file, fromRow);
    const ReadResult bin = ReadBin(file, static_cast<int>(random() % 300), fromRow);
    for (const ReadResult* result : {&xbin, &bin}) {
      // A refusal is a valid outcome for random bytes; the limits below hold only for art that was
      // accepted.
      if (!result->IsRead) continue;
      ASSERT_GE(result->Notes.Width, 1);
      ASSERT_GE(result->Notes.RowCount, 1);
      ASSERT_LE(result->Notes.RowCount, art::kMaxRows);
    }
  }
}

// The cells of row `row` of the image at `path`, as scrtool decode gives them.
Bytes DecodeRow(const TempFolder& folder, const std::string& image, int row) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns Bytes.
  EXPECT_EQ(RunScrtoolIn(folder.Path, {"decode", image, "-o", "decoded.raw"}).ExitCode, 0);
  const Bytes screen = ReadBytes(folder / "decoded.raw");
  const auto first = screen.begin() + row * pcscreen::kRowBytes;
  return Bytes(first, first + pcscreen::kRowBytes);
}

TEST(ScrtoolBinaryArt, EncodeWarnAndRefuse) {
  TempFolder folder;
  WriteText(folder / "wide.bin", MakeCells(160, 30));
  WriteText(folder / "small.bin", MakeCells(40, 3) + MakeSauce(5, 20));
  WriteText(folder / "ice.bin", MakeCells(80, 25) + MakeSauce(5, 40, 1));
  // One row taller than a screen, with flags for palette, font and iCE, so that one file brings
  // out all three warnings. The zeros are the 48-byte palette and the 256 x 16 byte font.
  WriteText(folder / "art.xb", MakeXBinHeader(80, 26, 16, 1 | 2 | 8) + std::string(48, '\0') +
                                   std::string(4096, '\0') + MakeCells(80, 26));
  WriteText(folder / "plain.xb", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells());
  // The same bytes as plain.xb under an ANSI name, so only the signature can tell --ansi to refuse
  // it.
  WriteText(folder / "xbin.ans", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells());
  WriteText(folder / "sauce5.ans", MakeCells(80, 1) + MakeSauce(5, 40));
  // Has no XBin signature; the SAUCE data type 6 is all that marks it as XBin.
  WriteText(folder / "sauce6.ans", "AB" + MakeSauce(6, 0));
  // These two hold neither a signature nor a SAUCE record, so nothing but the name speaks against
  // ANSI art.
  WriteText(folder / "named.BIN", "AB");
  WriteText(folder / "named.xb", "AB");
  // SGR 5 is blink, which in a text attribute is bit 7, the bit the iCE warning is about.
  WriteText(folder / "ice.ans", "\x1b[5;41mA" + MakeSauce(1, 1, 1));
  struct Case {
    std::vector<std::string> arguments;
    // In the cases below 0 means the image was made, with or without warnings, 1 that the file or
    // the row asked of it was refused, and 2 that the command line itself was wrong.
    int exitCode;
    std::string stderrText;
  };
  // Starts at the colon so that each case can put "scrtool: " and its own file name in front.
  const std::string iceWarning =
      ": warning: the art uses iCE colours (attribute bit 7 a bright background), which a screen image cannot carry: "
      "the programs show those cells blinking; png --ice and ansi --ice draw them as made\n";
  const Case cases[] = {
      {{"encode", "--bin", "wide.bin", "-o", "out.scr"}, 0,
       "scrtool: wide.bin: warning: the art is 30 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: wide.bin: warning: the art is 160 columns wide; columns past 80 are cut\n"},
      {{"encode", "--bin", "wide.bin", "--from-row", "5", "-o", "out.scr"}, 0,
       "scrtool: wide.bin: warning: the art is 30 rows tall; rows 5 to 29 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: wide.bin: warning: the art is 160 columns wide; columns past 80 are cut\n"},
      {{"encode", "--bin", "small.bin", "--width", "100", "-o", "out.scr"}, 0, ""},
      {{"encode", "--bin", "ice.bin", "-o", "out.scr"}, 0, "scrtool: ice.bin" + iceWarning},
      {{"encode", "--ansi", "ice.ans", "-o", "out.scr"}, 0, "scrtool: ice.ans" + iceWarning},
      {{"encode", "--xbin", "art.xb", "--from-row=1", "-o", "out.scr"}, 0,
       "scrtool: art.xb: warning: the art is 26 rows tall; rows 1 to 25 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: art.xb: warning: a screen image cannot carry the art's own palette and font; its cells are kept, drawn in the "
       "VGA's\n"
       "scrtool: art.xb" + iceWarning},
      {{"encode", "--xbin", "plain.xb", "--block", "0,0,8,2", "-o", "out.blk"}, 0, ""},
      {{"encode", "--xbin", "plain.xb", "--from-row", "2", "-o", "out.scr"}, 1,
       "scrtool: plain.xb: --from-row 2 is past the art, which is 2 rows tall\n"},
      {{"encode", "--xbin", "small.bin", "-o", "out.scr"}, 1, "scrtool: small.bin: not XBin: no \"XBIN\" signature\n"},
      {{"encode", "--ansi", "xbin.ans", "-o", "out.scr"}, 1,
       "scrtool: xbin.ans: XBin by its signature, not ANSI art; read it with --xbin\n"},
      {{"encode", "--ansi", "sauce5.ans", "-o", "out.scr"}, 1,
       "scrtool: sauce5.ans: BinaryText by its SAUCE record, not ANSI art; read it with --bin\n"},
      {{"encode", "--ansi", "sauce6.ans", "-o", "out.scr"}, 1,
       "scrtool: sauce6.ans: XBin by its SAUCE record, not ANSI art; read it with --xbin\n"},
      {{"encode", "--bin", "plain.xb", "-o", "out.scr"}, 1,
       "scrtool: plain.xb: XBin by its signature, not BinaryText; read it with --xbin\n"},
      {{"encode", "--bin", "ice.ans", "-o", "out.scr"}, 1,
       "scrtool: ice.ans: text by its SAUCE record, not BinaryText; read it with --ansi\n"},
      // A name does not refuse a forced reader: the option wins over it.
      {{"encode", "--ansi", "named.BIN", "-o", "out.scr"}, 0, ""},
      {{"encode", "--ansi", "named.xb", "-o", "out.scr"}, 0, ""},
      // Told by their content, with the same warnings.
      {{"encode", "wide.bin", "-o", "out.scr"}, 0,
       "scrtool: wide.bin: warning: the art is 30 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: wide.bin: warning: the art is 160 columns wide; columns past 80 are cut\n"},
      {{"encode", "art.xb", "--rows", "1,25", "-o", "out.scr"}, 0,
       "scrtool: art.xb: warning: the art is 26 rows tall; rows 1 to 25 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: art.xb: warning: a screen image cannot carry the art's own palette and font; its cells are kept, drawn in the "
       "VGA's\n"
       "scrtool: art.xb" + iceWarning},
      {{"encode", "--bin", "--xbin", "plain.xb", "-o", "out.scr"}, 2,
       "scrtool: --raw, --ansi, --bin and --xbin exclude each other; try 'scrtool encode --help'\n"},
      {{"encode", "--xbin", "plain.xb", "--width", "80", "-o", "out.scr"}, 2,
       "scrtool: --width is BinaryText's; not with --raw, --ansi or --xbin; try 'scrtool encode --help'\n"},
      {{"encode", "--raw", "plain.xb", "--from-row", "1", "-o", "out.scr"}, 2,
       "scrtool: --from-row is for art; a raw screen has its 25 rows; try 'scrtool encode --help'\n"},
      {{"encode", "--bin", "small.bin", "--width", "0", "-o", "out.scr"}, 2,
       "scrtool: --width needs a number of columns from 1 to 1000; try 'scrtool encode --help'\n"},
      {{"encode", "--bin", "small.bin", "--from-row", "-1", "-o", "out.scr"}, 2,
       "scrtool: --from-row needs a row number from 0 to 9975; try 'scrtool encode --help'\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE("scrtool" + shown);
    const RunResult result = RunScrtoolIn(folder.Path, c.arguments);
    EXPECT_EQ(result.ExitCode, c.exitCode);
    // The whole of standard error is compared, so the order of the warnings counts, and an empty
    // text means the run must print nothing.
    EXPECT_EQ(result.Err, c.stderrText);
  }
  // The window's rows are the image's.
  ASSERT_EQ(RunScrtoolIn(folder.Path, {"encode", "--bin", "wide.bin", "--from-row", "5", "-o", "w.scr"}).ExitCode, 0);
  // Row 0 of the image must be art row 5, and of the 160 art columns the left 80 are kept.
  const Bytes top = DecodeRow(folder, "w.scr", 0);
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(top[column * 2], ArtChar(5, column)) << column;
    EXPECT_EQ(top[column * 2 + 1], ArtAttr(5, column)) << column;
  }
  ASSERT_EQ(RunScrtoolIn(folder.Path, {"encode", "--bin", "small.bin", "-o", "s.scr"}).ExitCode, 0);
  // The last of the art's three rows. Read at the default width of 160, the 120 cells would all
  // fall in row 0 and this row would be blank.
  const Bytes small = DecodeRow(folder, "s.scr", 2);
  EXPECT_EQ(small[39 * 2], ArtChar(2, 39));
  // Column 39 is the last the art has, so column 40 must already be blank.
  EXPECT_EQ(small[40 * 2], ' ');
}

}  // namespace

// The art library through its contract: bytes in, a Canvas out. Tables of
// small files, each made here, with the fields they must give.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "art/ansi_playback.h"
#include "art/canvas.h"
#include "art_test_util.h"
#include "pcscreen/cell_store.h"

namespace {

using namespace art_test;

art::Canvas Canvas;  // 20 MB: never on the stack

struct ReadResult {
  bool IsRead;
  std::string Problem;
  std::vector<std::string> Warnings;
};

ReadResult Read(const std::string& bytes, const char* name = "x", art::LoadRequest request = {}) {
  static art::LoadReport report;
  const bool isRead = art::ReadCanvas(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), request,
                                      Canvas, report);
  ReadResult result{isRead, report.Problem.Text, {}};
  for (int i = 0; i < report.WarningCount; ++i) result.Warnings.push_back(report.Warnings[i].Text);
  return result;
}

art::LoadRequest Window(int first, int count) {
  art::LoadRequest request{};
  request.HasRowWindow = true;
  request.FirstRow = first;
  request.RowCount = count;
  return request;
}

art::LoadRequest Forced(art::ReaderChoice reader) {
  art::LoadRequest request{};
  request.Reader = reader;
  return request;
}

TEST(Detection, RulesInOrder) {
  const std::string raw(4000, 'A');
  const std::string xbin = MakeXBinHeader(1, 1, 16, 0) + "x\x07";
  struct Case {
    const char* Name;
    const char* FileName;
    std::string Bytes;
    art::FileKind Kind;
    const char* Rule;
  };
  const Case cases[] = {
      {"4000 bytes are a raw screen", "x.dat", raw, art::FileKind::ScreenImage, "the screen-image format"},
      {"4000 bytes named .bin are a raw screen", "x.bin", raw, art::FileKind::ScreenImage, "the screen-image format"},
      {"4000 bytes named .ans are ANSI", "x.ans", raw, art::FileKind::Ansi, "the file's name"},
      {"4000 bytes named .NFO are text", "X.NFO", raw, art::FileKind::PlainText, "the file's name"},
      {"the XBin signature over the name", "x.ans", xbin, art::FileKind::XBin, "the XBin signature"},
      {"SAUCE BinaryText over the name", "x.ans", AppendSauce("ab", {.DataType = 5, .FileType = 1}),
       art::FileKind::BinaryText, "the SAUCE data type"},
      {"SAUCE XBin without the signature", "x", AppendSauce("ab", {.DataType = 6, .FileType = 0}),
       art::FileKind::XBin, "the SAUCE data type"},
      {"SAUCE ANSi over .bin", "x.bin", AppendSauce("ab", {.DataType = 1, .FileType = 1}), art::FileKind::Ansi,
       "the SAUCE data type"},
      {"SAUCE ASCII is text", "x", AppendSauce("ab", {.DataType = 1, .FileType = 0}), art::FileKind::PlainText,
       "the SAUCE data type"},
      {"SAUCE of a picture: the name decides", "x.bin", AppendSauce("ab", {.DataType = 2, .FileType = 0}),
       art::FileKind::BinaryText, "the file's name"},
      {".ans", "a/b.ANS", "hello", art::FileKind::Ansi, "the file's name"},
      {".asc", "b.asc", "hello", art::FileKind::PlainText, "the file's name"},
      {".diz", "file_id.diz", "hello", art::FileKind::PlainText, "the file's name"},
      {".bin", "b.bin", "hello", art::FileKind::BinaryText, "the file's name"},
      {".xb", "b.xb", "hello", art::FileKind::XBin, "the file's name"},
      {".txt", "b.TXT", "hello", art::FileKind::PlainText, "the file's name"},
      {".pcb", "b.pcb", "hello", art::FileKind::PcBoard, "the file's name"},
      {"@X codes in a .diz", "file_id.diz", "@X0Fhello", art::FileKind::PcBoard, "the file's name"},
      {"@X without two digits stays text", "file_id.diz", "@Xmas", art::FileKind::PlainText, "the file's name"},
      {"SAUCE PCBoard", "x", AppendSauce("ab", {.DataType = 1, .FileType = 4}), art::FileKind::PcBoard,
       "the SAUCE data type"},
      {"SAUCE ASCII with @X codes", "x", AppendSauce("@X1Eab", {.DataType = 1, .FileType = 0}),
       art::FileKind::PcBoard, "the SAUCE data type"},
      {"the TundraDraw signature over the name", "x.ans", "\x18TUNDRA24A", art::FileKind::TundraDraw,
       "the TundraDraw signature"},
      {"SAUCE TundraDraw", "x", AppendSauce("ab", {.DataType = 1, .FileType = 8}), art::FileKind::TundraDraw,
       "the SAUCE data type"},
      {".tnd", "b.tnd", "hello", art::FileKind::TundraDraw, "the file's name"},
      {"escape sequences", "b.dat", "\x1b[31mred", art::FileKind::Ansi, "escape sequences in the text"},
      {"lines of text under any name", "README", "two\r\nlines\tand a tab\n", art::FileKind::PlainText,
       "printable text"},
      {"lines with @X codes under any name", nullptr, "@X4Fred\r\n", art::FileKind::PcBoard, "printable text"},
      {"a control byte is no text", "b.dat", "two\r\nli\x01nes\n", art::FileKind::Unknown, nullptr},
      {"text without a line end", "b.dat", "plain words", art::FileKind::Unknown, nullptr},
      {"no name at all", nullptr, "plain words", art::FileKind::Unknown, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const char* rule = nullptr;
    const art::FileKind kind =
        art::DetectFileKind(c.FileName, reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size(), rule);
    EXPECT_EQ(art::FileKindName(kind), std::string(art::FileKindName(c.Kind)));
    if (c.Rule != nullptr) {
      EXPECT_STREQ(rule, c.Rule);
    }
  }
  const ReadResult unknown = Read("plain words", "b.dat");
  EXPECT_FALSE(unknown.IsRead);
  EXPECT_EQ(unknown.Problem,
            "not a screen image nor art (tried the screen-image format, the XBin and TundraDraw signatures, the SAUCE "
            "data type, the name, escape sequences and printable text)");
}

TEST(Canvas, AnsiAtItsOwnSize) {
  // Wider than 80 by SAUCE, taller than 25 by its rows, trailing empty rows dropped.
  std::string art;
  for (int row = 0; row < 30; ++row) art += "row " + std::to_string(row) + "\r\n";
  art += "\r\n\r\n   \r\n";
  ASSERT_TRUE(Read(art, "t.ans").IsRead);
  EXPECT_EQ(Canvas.Kind, art::FileKind::Ansi);
  EXPECT_EQ(Canvas.Width, 80);
  EXPECT_EQ(Canvas.Height, 30);
  EXPECT_EQ(Canvas.ArtHeight, 30);
  EXPECT_EQ(RowText(Canvas, 29), "row 29");
  ASSERT_TRUE(Read(AppendSauce(std::string(300, 'w'), {.Width = 132}), "w.ans").IsRead);
  EXPECT_EQ(Canvas.Width, 132);
  EXPECT_EQ(Canvas.Height, 3);
  EXPECT_EQ(RowText(Canvas, 0), std::string(132, 'w'));
  EXPECT_EQ(RowText(Canvas, 2), std::string(36, 'w'));
  // A window keeps only its rows, and knows the whole height.
  ASSERT_TRUE(Read(art, "t.ans", Window(10, 5)).IsRead);
  EXPECT_EQ(Canvas.Height, 5);
  EXPECT_EQ(Canvas.FirstRow, 10);
  EXPECT_EQ(Canvas.ArtHeight, 30);
  EXPECT_EQ(RowText(Canvas, 0), "row 10");
  EXPECT_EQ(RowText(Canvas, 4), "row 14");
  ASSERT_TRUE(Read(art, "t.ans", Window(28, 25)).IsRead);
  EXPECT_EQ(Canvas.Height, 2);
  // An empty file is one blank row.
  ASSERT_TRUE(Read("", "e.ans").IsRead);
  EXPECT_EQ(Canvas.Height, 1);
  EXPECT_EQ(RowText(Canvas, 0), "");
}

TEST(Canvas, LimitsNameTheWindow) {
  // The cells held are a budget: 209,715 rows at 80 columns, 4,096 at 4,096.
  std::string deepArt;
  for (int i = 0; i < 21; ++i) deepArt += "\x1b[9999B";
  deepArt += "\x1b[9999AX";
  const ReadResult deep = Read(deepArt + "\x1b[9999B\x1b[1000BX", "d.ans");
  EXPECT_FALSE(deep.IsRead);
  EXPECT_EQ(deep.Problem,
            "the art is 210980 rows tall, more than the 209715 read whole at 80 columns; --rows FIRST,COUNT reads a "
            "window");
  ASSERT_TRUE(Read(deepArt + "\x1b[9999B\x1b[1000BX", "d.ans", Window(210970, 25)).IsRead);
  EXPECT_EQ(Canvas.Height, 10);
  EXPECT_EQ(RowText(Canvas, 9), " X");
  ASSERT_TRUE(Read(deepArt, "d.ans").IsRead);  // 199,981 rows: held whole
  EXPECT_EQ(Canvas.Height, 199981);
  EXPECT_EQ(RowText(Canvas, 199980), "X");
  const ReadResult wide = Read(AppendSauce("w", {.Width = 4097}), "w.ans");
  EXPECT_FALSE(wide.IsRead);
  EXPECT_EQ(wide.Problem, "SAUCE says the art is 4097 columns wide; at most 4096 are read");
  ASSERT_TRUE(Read(AppendSauce("w", {.Width = 4096}), "w.ans").IsRead);
  EXPECT_EQ(Canvas.Width, 4096);
  // 4,096 x 4,097 cells, compressed: one cell 64 times a run.
  std::string runs;
  for (int i = 0; i < 4096 * 4097 / 64 + 1; ++i) runs += "\xFFx\x1E";
  const std::string tall = MakeXBinHeader(4096, 4097, 16, 0x04) + runs;
  const ReadResult tallXBin = Read(tall);
  EXPECT_FALSE(tallXBin.IsRead);
  EXPECT_EQ(tallXBin.Problem,
            "the XBin is 4097 rows tall, more than the 4096 read whole at 4096 columns; --rows FIRST,COUNT reads a "
            "window");
  ASSERT_TRUE(Read(tall, "x", Window(4096, 25)).IsRead);
  EXPECT_EQ(Canvas.Height, 1);
  EXPECT_EQ(art::CharAt(Canvas, 4095, 0), 'x');
  EXPECT_TRUE(Canvas.IsXBinCompressed);
  ASSERT_TRUE(Read(MakeXBinHeader(4096, 4096, 16, 0x04) + runs, "x").IsRead);
  EXPECT_EQ(Canvas.Height, 4096);
}

TEST(Canvas, ClearStartsTheArtAgain) {
  // Tall art, then a clear and a frame from the top: nothing of the first frames stays.
  std::string art;
  for (int row = 0; row < 60; ++row) art += "old " + std::to_string(row) + "\r\n";
  art += "\x1b[2J\x1b[1;1Hnew top\x1b[3;5Hthird";
  ASSERT_TRUE(Read(art, "m.ans").IsRead);
  EXPECT_EQ(Canvas.Height, 3);
  EXPECT_EQ(Canvas.ArtHeight, 3);
  EXPECT_EQ(RowText(Canvas, 0), "new top");
  EXPECT_EQ(RowText(Canvas, 1), "");
  EXPECT_EQ(RowText(Canvas, 2), "    third");
  // The cleared screen takes the pen's attribute: a blue clear is 25 rows of blue.
  ASSERT_TRUE(Read(art + "\x1b[44m\x1b[2JX", "m.ans").IsRead);
  EXPECT_EQ(Canvas.Height, 25);
  EXPECT_EQ(RowText(Canvas, 0), "X");
  EXPECT_EQ(art::AttrAt(Canvas, 79, 24), 0x17);
  // Short art: the clear is the screen's, as before.
  ASSERT_TRUE(Read("ABC\r\nDEF\x1b[2JX", "s.ans").IsRead);
  EXPECT_EQ(Canvas.Height, 1);
  EXPECT_EQ(RowText(Canvas, 0), "X");
  // ESC [ J below the cursor stays within the last 25 rows.
  ASSERT_TRUE(Read(art.substr(0, art.find('\x1b')) + "\x1b[44m\x1b[1J", "m.ans").IsRead);
  EXPECT_EQ(art::AttrAt(Canvas, 0, 35), 0x07);
  EXPECT_EQ(art::AttrAt(Canvas, 0, 36), 0x17);
}

TEST(Canvas, SauceFontsAndFlags) {
  struct Case {
    const char* Name;
    std::string FontName;
    uint8_t DataType;
    uint8_t Flags;
    art::FontFace Face;
    int GlyphHeight;
    bool IsNinePixel;
    bool IsIce;
    bool IsUnknownName;
  };
  const Case cases[] = {
      {"no name", "", 1, 0, art::FontFace::Vga, 16, false, false, false},
      {"IBM VGA", "IBM VGA", 1, 0, art::FontFace::Vga, 16, false, false, false},
      {"IBM VGA 437", "IBM VGA 437", 1, 0, art::FontFace::Vga, 16, false, false, false},
      {"IBM VGA50", "IBM VGA50", 1, 0, art::FontFace::Cga, 8, false, false, false},
      {"IBM EGA43", "IBM EGA43", 1, 0, art::FontFace::Cga, 8, false, false, false},
      {"IBM EGA", "IBM EGA", 1, 0, art::FontFace::Ega, 14, false, false, false},
      {"another code page", "IBM VGA 850", 1, 0, art::FontFace::Vga, 16, false, false, true},
      {"an Amiga font", "Amiga Topaz 1", 1, 0, art::FontFace::Vga, 16, false, false, true},
      {"nine pixels", "IBM VGA", 1, 0x04, art::FontFace::Vga, 16, true, false, false},
      {"eight pixels", "IBM VGA", 1, 0x02, art::FontFace::Vga, 16, false, false, false},
      {"spacing bits 11 are not nine", "IBM VGA", 1, 0x06, art::FontFace::Vga, 16, false, false, false},
      {"iCE", "IBM VGA", 1, 0x01, art::FontFace::Vga, 16, false, true, false},
      {"iCE and nine pixels in BinaryText", "IBM EGA", 5, 0x05, art::FontFace::Ega, 14, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string art = AppendSauce("ab", {.DataType = c.DataType, .FileType = 1, .Flags = c.Flags,
                                               .FontName = c.FontName});
    const ReadResult result = Read(art);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    EXPECT_EQ(Canvas.Font.Face, c.Face);
    EXPECT_EQ(Canvas.Font.GlyphHeight, c.GlyphHeight);
    EXPECT_EQ(Canvas.Font.IsNinePixel, c.IsNinePixel);
    EXPECT_EQ(Canvas.IsIce, c.IsIce);
    EXPECT_EQ(Canvas.Font.IsUnknownName, c.IsUnknownName);
    if (c.IsUnknownName) {
      ASSERT_EQ(result.Warnings.size(), 1u);
      EXPECT_EQ(result.Warnings[0], "SAUCE names the font \"" + c.FontName +
                                        "\", which scrtool does not have; it is drawn in the IBM VGA font");
    } else {
      EXPECT_TRUE(result.Warnings.empty());
    }
  }
  // A font name is shown as glyphs: no byte of it reaches a terminal raw.
  const ReadResult hostile = Read(AppendSauce("ab", {.FontName = "\x1b[2J\x9b"}));
  ASSERT_EQ(hostile.Warnings.size(), 1u);
  EXPECT_EQ(hostile.Warnings[0].find('\x1b'), std::string::npos);
  EXPECT_NE(hostile.Warnings[0].find("\xe2\x86\x90[2J\xc2\xa2"), std::string::npos);
}

TEST(Canvas, SauceRecordWhole) {
  std::string comments = "COMNT" + std::string("first line") + std::string(54, ' ') + std::string(64, 'c');
  const std::string art = "AB\x1a" + comments +
                          MakeSauce({.DataType = 1, .FileType = 1, .Width = 40, .Height = 3, .Flags = 0x01,
                                     .FontName = "IBM VGA", .Title = "The Title", .Author = "An Author",
                                     .Group = "The Group", .Date = "19960704", .Comments = 2});
  ASSERT_TRUE(Read(art).IsRead);
  const art::SauceRecord& sauce = Canvas.Sauce;
  ASSERT_TRUE(sauce.IsPresent);
  EXPECT_STREQ(sauce.Title, "The Title");
  EXPECT_STREQ(sauce.Author, "An Author");
  EXPECT_STREQ(sauce.Group, "The Group");
  EXPECT_STREQ(sauce.Date, "19960704");
  EXPECT_EQ(sauce.DataType, 1);
  EXPECT_EQ(sauce.FileType, 1);
  EXPECT_EQ(sauce.TypeInfo[0], 40);
  EXPECT_EQ(sauce.TypeInfo[1], 3);
  EXPECT_EQ(sauce.Flags, 0x01);
  EXPECT_STREQ(sauce.FontName, "IBM VGA");
  ASSERT_EQ(sauce.CommentCount, 2);
  EXPECT_STREQ(sauce.Comments[0], "first line");
  EXPECT_EQ(std::string(sauce.Comments[1]), std::string(64, 'c'));
  EXPECT_EQ(Canvas.Width, 40);
  EXPECT_EQ(RowText(Canvas, 0), "AB");
  // A comment count without its block, or a block that would start before the file: no comments, art kept.
  ASSERT_TRUE(Read("AB\x1a" + MakeSauce({.Comments = 3})).IsRead);
  EXPECT_EQ(Canvas.Sauce.CommentCount, 0);
  EXPECT_EQ(Canvas.Sauce.DeclaredComments, 3);
  EXPECT_EQ(RowText(Canvas, 0), "AB");
  ASSERT_TRUE(Read("COMNT" + MakeSauce({.Comments = 1})).IsRead);
  EXPECT_EQ(Canvas.Sauce.CommentCount, 0);
  // Not a record: another version, or too short.
  ASSERT_TRUE(Read("A" + std::string("SAUCE01") + MakeSauce({}).substr(7), "x.ans").IsRead);
  EXPECT_FALSE(Canvas.Sauce.IsPresent);
}

// Where the canvas differs from the art of MakeCells from row `firstRow`; "" when it does not.
std::string CompareCells(int width, int height, int firstRow) {
  if (Canvas.Width != width) return "width " + std::to_string(Canvas.Width);
  for (int row = 0; row < Canvas.Height; ++row) {
    for (int column = 0; column < width; ++column) {
      const int artRow = firstRow + row;
      if (artRow >= height) return "row past the art " + std::to_string(row);
      if (art::CharAt(Canvas, column, row) != ArtChar(artRow, column) ||
          art::AttrAt(Canvas, column, row) != ArtAttr(artRow, column)) {
        return "row " + std::to_string(row) + " column " + std::to_string(column);
      }
    }
  }
  return "";
}

// A font of `count` glyphs `height` rows high: glyph g's row y is g + y.
std::string MakeFont(int count, int height) {
  std::string font;
  for (int glyph = 0; glyph < count; ++glyph) {
    for (int y = 0; y < height; ++y) font += static_cast<char>((glyph + y) & 0xFF);
  }
  return font;
}

TEST(Canvas, XBinPaletteAndFonts) {
  std::string palette;
  for (int i = 0; i < 48; ++i) palette += static_cast<char>(i == 47 ? 0xFF : i);  // 0xFF: only six bits count
  struct Case {
    const char* Name;
    int FontHeight;
    uint8_t Flags;
    int GlyphCount;
  };
  const Case cases[] = {
      {"8-pixel font", 8, 0x02, 256},
      {"14-pixel font", 14, 0x02, 256},
      {"16-pixel 512-character font", 16, 0x12, 512},
      {"32-pixel font", 32, 0x02, 256},
      {"1-pixel font with palette", 1, 0x03, 256},
      {"512 without a font is no font", 16, 0x10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool hasPalette = (c.Flags & 0x01) != 0;
    const std::string file = MakeXBinHeader(20, 3, c.FontHeight, c.Flags) + (hasPalette ? palette : "") +
                             (c.GlyphCount > 0 ? MakeFont(c.GlyphCount, c.FontHeight) : "") + MakeCells(20, 3);
    const ReadResult result = Read(file);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    EXPECT_EQ(CompareCells(20, 3, 0), "");
    EXPECT_EQ(Canvas.XBinFontHeight, c.FontHeight);
    EXPECT_EQ(Canvas.HasOwnPalette, hasPalette);
    if (hasPalette) {
      EXPECT_EQ(Canvas.Palette[0].Red, 0);
      EXPECT_EQ(Canvas.Palette[0].Green, 4);    // 1 of 63
      EXPECT_EQ(Canvas.Palette[14].Red, 170);   // 42 of 63: the VGA's 0xAA
      EXPECT_EQ(Canvas.Palette[15].Blue, 255);  // 0xFF taken as 63
    } else {
      EXPECT_EQ(Canvas.Palette[1].Blue, 0xAA);
    }
    if (c.GlyphCount == 0) {
      EXPECT_EQ(Canvas.Font.Face, art::FontFace::Vga);
      continue;
    }
    EXPECT_EQ(Canvas.Font.Face, art::FontFace::Own);
    EXPECT_EQ(Canvas.Font.GlyphHeight, c.FontHeight);
    EXPECT_EQ(Canvas.Font.GlyphCount, c.GlyphCount);
    const int last = c.GlyphCount - 1;
    EXPECT_EQ(Canvas.Font.Glyphs[last][c.FontHeight - 1], static_cast<uint8_t>(last + c.FontHeight - 1));
    EXPECT_EQ(Canvas.Font.Glyphs[65][0], 65);
  }
}

TEST(Canvas, XBinAndBinaryTextCells) {
  struct Case {
    const char* Name;
    std::string File;
    art::LoadRequest Request;
    int Width;
    int Height;
    int FirstRow;
    bool IsIce;
  };
  // Compressed: row 0 as one raw run of 4, row 1 as runs of every other kind.
  std::string compressed = MakeXBinHeader(4, 2, 16, 0x04 | 0x08);
  compressed += '\x03';
  for (int column = 0; column < 4; ++column) compressed += {static_cast<char>(ArtChar(0, column)),
                                                             static_cast<char>(ArtAttr(0, column))};
  compressed += {'\x41', static_cast<char>(ArtChar(1, 0)), static_cast<char>(ArtAttr(1, 0)),
                 static_cast<char>(ArtAttr(1, 1))};
  compressed += {'\x80', '\x1e', 'p'};      // one attribute, then its character
  compressed += {'\xc0', 'q', '\x2f'};      // one cell
  const Case cases[] = {
      {"XBin raw", MakeXBinHeader(30, 40, 16, 0) + MakeCells(30, 40), {}, 30, 40, 0, false},
      {"XBin raw, a window", MakeXBinHeader(30, 40, 16, 0) + MakeCells(30, 40), Window(35, 25), 30, 40, 35, false},
      {"XBin with SAUCE after it", AppendSauce(MakeXBinHeader(5, 2, 16, 0) + MakeCells(5, 2), {.DataType = 6}), {}, 5,
       2, 0, false},
      {"BinaryText 160 by default", MakeCells(160, 3), {.Reader = art::ReaderChoice::BinaryText}, 160, 3, 0, false},
      {"BinaryText --width", MakeCells(40, 30), {.Reader = art::ReaderChoice::BinaryText, .Width = 40}, 40,
       30, 0, false},
      {"BinaryText SAUCE width and iCE", AppendSauce(MakeCells(20, 4), {.DataType = 5, .FileType = 10, .Flags = 1}),
       {}, 20, 4, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = Read(c.File, "x.bin", c.Request);
    ASSERT_TRUE(result.IsRead) << result.Problem;
    EXPECT_EQ(Canvas.ArtHeight, c.Height);
    EXPECT_EQ(Canvas.FirstRow, c.FirstRow);
    EXPECT_EQ(Canvas.Height, std::min(c.Height - c.FirstRow, c.Request.HasRowWindow ? c.Request.RowCount : 99999));
    EXPECT_EQ(CompareCells(c.Width, c.Height, c.FirstRow), "");
    EXPECT_EQ(Canvas.IsIce, c.IsIce);
  }
  // The compressed runs: cells and the non-blink flag.
  ASSERT_TRUE(Read(compressed).IsRead) << Read(compressed).Problem;
  EXPECT_TRUE(Canvas.IsIce);
  EXPECT_EQ(Canvas.Width, 4);
  EXPECT_EQ(art::CharAt(Canvas, 3, 0), ArtChar(0, 3));
  EXPECT_EQ(art::CharAt(Canvas, 1, 1), ArtChar(1, 0));
  EXPECT_EQ(art::AttrAt(Canvas, 1, 1), ArtAttr(1, 1));
  EXPECT_EQ(art::CharAt(Canvas, 2, 1), 'p');
  EXPECT_EQ(art::AttrAt(Canvas, 2, 1), 0x1e);
  EXPECT_EQ(art::CharAt(Canvas, 3, 1), 'q');
  EXPECT_EQ(art::AttrAt(Canvas, 3, 1), 0x2f);
}

TEST(Canvas, XBinBoundsAreChecked) {
  const std::string record = "SAUCE00" + std::string(121, '\0');
  struct Case {
    const char* Name;
    std::string File;
    art::LoadRequest Request;
    std::string Problem;
  };
  const Case cases[] = {
      {"a record over the header", std::string("XBIN\x1a\x01", 6) + record, {},
       "XBin header cut short: 11 bytes needed, 6 before the SAUCE record"},
      {"a record straight after the signature", std::string("XBIN\x1a", 5) + record, {},
       "XBin header cut short: 11 bytes needed, 5 before the SAUCE record"},
      {"a record over the header, a window from row 100", std::string("XBIN\x1a\x01", 6) + record, Window(100, 25),
       "XBin header cut short: 11 bytes needed, 6 before the SAUCE record"},
      {"a header cut short by the file", std::string("XBIN\x1a\x01\x00", 7), {},
       "XBin header cut short: 11 bytes needed, 7 in the file"},
      {"a palette into the record", MakeXBinHeader(1, 1, 16, 0x01) + std::string(40, '\0') + record, {},
       "XBin palette cut short: 48 bytes needed, 40 before the SAUCE record"},
      {"a font into the record", MakeXBinHeader(1, 1, 8, 0x02) + std::string(100, '\0') + record, {},
       "XBin font cut short: 2048 bytes needed, 100 before the SAUCE record"},
      {"a 512 font cut short", MakeXBinHeader(1, 1, 8, 0x12) + std::string(2048, '\0'), {},
       "XBin font cut short: 4096 bytes needed, 2048 in the file"},
      {"cells into the record", MakeXBinHeader(4, 4, 16, 0) + std::string(20, 'x') + record, {},
       "XBin cells cut short: 32 bytes needed, 20 before the SAUCE record"},
      {"compressed cells into the record", MakeXBinHeader(4, 4, 16, 0x04) + "\xcf" + record, {},
       "XBin compressed cells cut short: 0 of 16 cells before the SAUCE record"},
      {"compressed cells ending", MakeXBinHeader(4, 4, 16, 0x04) + "\xc1xy\x05", {},
       "XBin compressed cells cut short: 2 of 16 cells in the file"},
      {"no cells", MakeXBinHeader(0, 4, 16, 0), {}, "the XBin is 0 x 4 cells"},
      {"a font of 33 rows", MakeXBinHeader(1, 1, 33, 0x02), {},
       "the XBin font is 33 pixels high; 1 to 32 are possible"},
      {"too wide", MakeXBinHeader(4097, 1, 16, 0), {}, "the XBin is 4097 columns wide; at most 4096 are read"},
      {"--xbin without the signature", "XBIX" + std::string(20, 'x'), Forced(art::ReaderChoice::XBin),
       "not XBin: no \"XBIN\" signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = Read(c.File, "x.xb", c.Request);
    EXPECT_FALSE(result.IsRead);
    EXPECT_EQ(result.Problem, c.Problem);
  }
}

TEST(Canvas, ForcedReadersRefuseOtherContent) {
  const std::string xbin = MakeXBinHeader(1, 1, 16, 0) + "x\x07";
  struct Case {
    const char* Name;
    std::string File;
    art::ReaderChoice Reader;
    std::string Problem;  // "" when it is read
  };
  const Case cases[] = {
      {"--bin on an XBin", xbin, art::ReaderChoice::BinaryText,
       "XBin by its signature, not BinaryText; read it with --xbin"},
      {"--bin on SAUCE ANSi", AppendSauce("ab", {.DataType = 1}), art::ReaderChoice::BinaryText,
       "text by its SAUCE record, not BinaryText; read it with --ansi"},
      {"--bin on SAUCE XBin", AppendSauce("ab", {.DataType = 6}), art::ReaderChoice::BinaryText,
       "XBin by its SAUCE record, not BinaryText; read it with --xbin"},
      {"--ansi on an XBin", xbin, art::ReaderChoice::Ansi, "XBin by its signature, not ANSI art; read it with --xbin"},
      {"--ansi on SAUCE BinaryText", AppendSauce("ab", {.DataType = 5}), art::ReaderChoice::Ansi,
       "BinaryText by its SAUCE record, not ANSI art; read it with --bin"},
      {"--ansi on a raw screen", std::string(4000, 'A'), art::ReaderChoice::Ansi, ""},
      {"--bin on text without SAUCE", "abcd", art::ReaderChoice::BinaryText, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = Read(c.File, "x.dat", Forced(c.Reader));
    EXPECT_EQ(result.IsRead, c.Problem.empty());
    EXPECT_EQ(result.Problem, c.Problem);
  }
}

TEST(Canvas, ScreenImagesAsTheProgramsShowThem) {
  std::string raw(pcscreen::kScreenBytes, '\0');
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    raw[i * 2] = static_cast<char>('a' + i % 26);
    raw[i * 2 + 1] = static_cast<char>(0x1E);
  }
  ASSERT_TRUE(Read(raw, "r.scr").IsRead);
  EXPECT_EQ(Canvas.Kind, art::FileKind::ScreenImage);
  EXPECT_EQ(Canvas.Width, 80);
  EXPECT_EQ(Canvas.Height, 25);
  EXPECT_EQ(art::CharAt(Canvas, 1, 0), 'b');
  EXPECT_EQ(art::AttrAt(Canvas, 79, 24), 0x1E);
  EXPECT_FALSE(Canvas.Sauce.IsPresent);
}

TEST(Canvas, AnyBytesAreSafe) {
  std::mt19937 random(21);
  const std::string alphabet = "\x1b[;0123456789HfABCDsuJKm\r\n\x1a?= x\xDB";
  for (int round = 0; round < 1000; ++round) {
    std::string bytes(std::uniform_int_distribution<int>(0, 300)(random), '\0');
    for (char& byte : bytes) {
      byte = round % 2 == 0 ? static_cast<char>(random())
                            : alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    if (round % 3 == 0) bytes = MakeXBinHeader(random() % 90, random() % 90, random() % 40, random() % 32) + bytes;
    if (round % 5 == 0) bytes += MakeSauce({.DataType = static_cast<uint8_t>(random() % 8),
                                            .FileType = static_cast<uint8_t>(random()), .Width = int(random() % 2000),
                                            .Comments = int(random() % 4)});
    const char* names[] = {"x.ans", "x.bin", "x.xb", "x"};
    if (Read(bytes, names[round % 4], round % 7 == 0 ? Window(random() % 100, 1 + random() % 50) : art::LoadRequest{})
            .IsRead) {
      ASSERT_GE(Canvas.Width, 1);
      ASSERT_LE(Canvas.Width, art::kMaxColumns);
      ASSERT_GE(Canvas.Height, 1);
      ASSERT_LE(Canvas.Height, art::kMaxRows);
    }
  }
}

// ANSI art that draws over its screen once it has filled it is an
// ansimation; art that only goes down the page, or clears before it has
// filled a screen, or moves up within its first screen, is not.
TEST(Canvas, AnsimationIsArtThatDrawsOverItsScreen) {
  std::string rows;
  for (int row = 0; row < 25; ++row) rows += "row " + std::to_string(row) + (row < 24 ? "\r\n" : "");
  struct Case {
    const char* Name;
    std::string Art;
    bool IsAnsimation;
  };
  const Case cases[] = {
      {"a screen drawn once", rows, false},
      {"tall art going down", rows + "\r\n" + rows, false},
      {"cleared first", "\x1b[2J" + rows, false},
      {"up within the first screen", "a\r\nb\r\n\x1b[2Ac" + rows, false},
      {"home after the screen", rows + "\x1b[HX", true},
      {"up after the screen", rows + "\x1b[3AX", true},
      {"a place after the screen", rows + "\x1b[5;5fX", true},
      {"back to a saved place", "\x1b[s" + rows + "\x1b[uX", true},
      {"cleared after the screen", rows + "\x1b[2JX", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    art::LoadRequest request{};
    request.Reader = art::ReaderChoice::Ansi;
    ASSERT_TRUE(Read(c.Art, "x", request).IsRead);
    EXPECT_EQ(Canvas.IsAnsimation, c.IsAnsimation);
  }
}

art::Canvas Played;  // the playback's: 20 MB

// A playback fed the bytes a piece at a time shows, at every point, the
// screen of the art read whole from the bytes that have arrived.
TEST(Canvas, PlaybackShowsWhatThePrefixDraws) {
  std::mt19937 random(7);
  std::string art = "\x1b[2J";
  const char* pieces[] = {"\x1b[1;33m", "ab", "\r\n", "\x1b[H", "\x1b[5;10H", "\x1b[2A", "\x1b[K", "\x1b[2J",
                          "\x1b[0;44m", "\t", "xyz", "\x1b[s", "\x1b[u", "\x1b[J"};
  for (int i = 0; i < 400; ++i) art += pieces[random() % (sizeof pieces / sizeof pieces[0])];
  const auto* bytes = reinterpret_cast<const uint8_t*>(art.data());
  // The playback first (the whole art's reading is the same reader, so the two cannot interleave).
  struct Moment {
    size_t Arrived;
    std::string Cells;  // the screen's 25 rows
  };
  std::vector<Moment> moments;
  art::StartAnsiPlayback(80, Played);
  size_t played = 0;
  for (size_t arrived = 0; arrived <= art.size(); arrived += 1 + random() % 7) {
    const art::PlaybackScreen screen = art::PlayAnsiBytes(bytes + played, arrived - played);
    played = arrived;
    const char* top = reinterpret_cast<const char*>(Played.Cells) + screen.TopRow * 160;
    moments.push_back({arrived, std::string(top, 25 * 160)});
  }
  for (const Moment& moment : moments) {
    art::LoadRequest request{};
    request.Reader = art::ReaderChoice::Ansi;
    ASSERT_TRUE(Read(art.substr(0, moment.Arrived), "x", request).IsRead);
    // The whole art's last 25 rows (the cursor stays in the first screen), blank below where it reaches.
    std::string expected(reinterpret_cast<const char*>(Canvas.Cells), static_cast<size_t>(Canvas.Height) * 160);
    for (int row = Canvas.Height; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) expected += " \x07";
    }
    ASSERT_EQ(Canvas.Height <= 25, true);
    EXPECT_EQ(moment.Cells, expected) << "at " << moment.Arrived << " bytes";
  }
}

// ANSI music split between the pieces of a playback: notes held until the
// 0x0E that makes them music, or drawn as text when a line end, an escape or
// the end of the art comes first; fed a byte at a time, the last screen is
// the art read whole.
TEST(Canvas, PlaybackHoldsNotesUntilTheyAreMusicOrText) {
  const std::string cases[] = {
      std::string("by putting \x1b[MF T200 L8 O4 C#D\x0etwo"),  // music, not drawn
      std::string("a\x1b[MT1\r\nb"),                          // a line end first: text
      std::string("a\x1b[NMB C\x1b[2Mx"),                      // an escape first: text, then the sequence
      std::string("a\x1b[MT120 L4"),                            // the end of the art first: text
  };
  for (const std::string& art : cases) {
    SCOPED_TRACE(art);
    const auto* bytes = reinterpret_cast<const uint8_t*>(art.data());
    art::StartAnsiPlayback(80, Played);
    art::PlaybackScreen screen = art::PlayAnsiBytes(bytes, 0);
    for (size_t at = 0; at < art.size(); ++at) screen = art::PlayAnsiBytes(bytes + at, 1);
    screen = art::EndAnsiPlayback();
    const std::string shown(reinterpret_cast<const char*>(Played.Cells) + screen.TopRow * 160, 160);
    art::LoadRequest request{};
    request.Reader = art::ReaderChoice::Ansi;
    ASSERT_TRUE(Read(art, "x", request).IsRead);
    EXPECT_EQ(shown, std::string(reinterpret_cast<const char*>(Canvas.Cells), 160));
  }
  // What the whole reading gives: the notes of the first case are not drawn, those of the others are.
  art::LoadRequest request{};
  request.Reader = art::ReaderChoice::Ansi;
  ASSERT_TRUE(Read(cases[0], "x", request).IsRead);
  EXPECT_EQ(art::CharAt(Canvas, 11, 0), 't');
  EXPECT_TRUE(Canvas.HasMusic);
  ASSERT_TRUE(Read(cases[3], "x", request).IsRead);
  EXPECT_EQ(art::CharAt(Canvas, 1, 0), 'T');
  EXPECT_FALSE(Canvas.HasMusic);
}

// A playback runs past the rows a canvas holds: the screen follows the cursor down.
TEST(Canvas, PlaybackScrollsPastTheCanvasRows) {
  art::StartAnsiPlayback(80, Played);
  std::string line;
  art::PlaybackScreen screen{};
  const int lines = art::MaxHeldRows(80) + 100;
  for (int row = 0; row < lines; ++row) {
    line = "line " + std::to_string(row) + "\r\n";
    screen = art::PlayAnsiBytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  }
  // The cursor is on the row after the last line, the screen's bottom.
  EXPECT_EQ(screen.CursorRow, 24);
  EXPECT_EQ(screen.CursorColumn, 0);
  const std::string last = "line " + std::to_string(lines - 1);
  std::string shown;
  for (int column = 0; column < static_cast<int>(last.size()); ++column) {
    shown += static_cast<char>(art::CharAt(Played, column, screen.TopRow + 23));
  }
  EXPECT_EQ(shown, last);
}

// All a reading leaves in the canvas: what it says of the art, the held
// rows' cells with their own colours, and the bytes kept as an image.
std::string DescribeCanvas(const art::Canvas& canvas) {
  std::string text = std::to_string(static_cast<int>(canvas.Kind)) + " " + std::to_string(canvas.Width) + "x" +
                     std::to_string(canvas.Height) + " from " + std::to_string(canvas.FirstRow) + " of " +
                     std::to_string(canvas.ArtHeight) + " reach " + std::to_string(static_cast<int>(canvas.Reach)) +
                     (canvas.HasMusic ? " music" : "") + (canvas.IsAnsimation ? " ansimation" : "") +
                     (canvas.IsIce ? " ice" : "") + (canvas.Font.IsNinePixel ? " nine" : "") + " bytes " +
                     std::to_string(canvas.ByteCount) + "/" + std::to_string(canvas.ArtByteCount) + "\n";
  text.append(reinterpret_cast<const char*>(canvas.Image.Bytes), canvas.Image.Length);
  for (int row = 0; row < canvas.Height; ++row) {
    text += "\n";
    for (int column = 0; column < canvas.Width; ++column) {
      text += static_cast<char>(art::CharAt(canvas, column, row));
      text += static_cast<char>(art::AttrAt(canvas, column, row));
      const uint8_t own = art::OwnColoursAt(canvas, column, row);
      const art::CellRgb& rgb = art::ColoursAt(canvas, column, row);
      if ((own & art::kOwnForeground) != 0) text += {'f', char(rgb.Foreground.Red), char(rgb.Foreground.Blue)};
      if ((own & art::kOwnBackground) != 0) text += {'b', char(rgb.Background.Red), char(rgb.Background.Blue)};
    }
  }
  return text;
}

// A file's art read as it arrives, a piece at a time, is at every piece
// what the bytes that have arrived read whole give, with the file's SAUCE
// trailer after them: ANSI art that clears, goes back up, scrolls past a
// screen and takes colours of its own, notes that may be music split
// between pieces, an end-of-file byte in the art, text at
// SAUCE's width, text fitted to its lines and PCBoard's codes split between
// pieces (the last two read afresh).
TEST(Canvas, ArtPrefixReadOnIsTheArtReadWhole) {
  std::mt19937 random(11);
  std::string ansi = "\x1b[2J";
  const char* pieces[] = {"\x1b[1;33m", "ab", "\r\n", "\x1b[H", "\x1b[5;10H", "\x1b[2A", "\x1b[K", "\x1b[2J",
                          "\x1b[0;44m", "\t", "xyz", "\x1b[s", "\x1b[u", "\x1b[J", "\x1b[38;2;10;200;30m",
                          "\x1b[48;2;90;0;250m", "\r\n\r\n\r\n\r\n\r\n\r\n", "\x1b[5B", "\x1b[0m"};
  for (int i = 0; i < 300; ++i) ansi += pieces[random() % (sizeof pieces / sizeof pieces[0])];
  std::string musical = ansi.substr(0, 200) + "\x1b[MF T200 L8 C#D\x0e" + ansi.substr(200, 300) + "\x1b[MT1\r\n" +
                        ansi.substr(500, 300) + "\x1b[MT120 L4";
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 9), '-') + "\r\n";
  std::string pcboard;
  for (int i = 0; i < 30; ++i) pcboard += "@X1" + std::to_string(i % 10) + "row " + std::to_string(i) + "@CLS@" + "\r\n";
  struct Case {
    const char* Name;
    std::string File;
    art::ReaderChoice Reader;
    int ReadOn;  // 1: read on from piece to piece, each byte once; -1: afresh each piece; 0: both
    size_t MaxPiece = 5;
  };
  const Case cases[] = {
      {"ANSI art", ansi, art::ReaderChoice::Ansi, 1},
      {"ANSI art with SAUCE", AppendSauce(ansi, {.Width = 100, .Flags = 0x05}), art::ReaderChoice::Ansi, 1},
      {"ANSI music, or notes that are text", musical, art::ReaderChoice::Ansi, 0},
      {"an end-of-file byte in the art, SAUCE's record without one",
       ansi.substr(0, 300) + "\x1b[\x1a" + ansi.substr(300, 200) + MakeSauce({}), art::ReaderChoice::Ansi, 0, 1},
      {"text at SAUCE's width", AppendSauce(text, {.Width = 60}), art::ReaderChoice::Text, 1},
      {"text fitted to its lines", text, art::ReaderChoice::Text, -1},
      {"PCBoard", pcboard, art::ReaderChoice::PcBoard, -1},
  };
  static art::LoadReport report;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.File.data());
    art::LoadRequest request{};
    request.Reader = c.Reader;
    ASSERT_TRUE(art::ReadCanvas("x", bytes, c.File.size(), request, Canvas, report));
    const size_t artLength = Canvas.ArtByteCount;
    // The pieces first (the whole reading is the same reader, so the two cannot interleave).
    std::vector<std::pair<size_t, std::string>> moments;
    const uint64_t before = art::CountAnsiBytesRead();
    for (size_t arrived = 0; arrived <= artLength + 3; arrived += 1 + random() % c.MaxPiece) {
      ASSERT_TRUE(art::ReadArtPrefix("x", bytes, c.File.size(), arrived, request, Canvas, report));
      moments.emplace_back(arrived, DescribeCanvas(Canvas));
    }
    const uint64_t read = art::CountAnsiBytesRead() - before;
    // Read on, each byte once; the whole reading at the start and the first piece's add a little.
    if (c.ReadOn > 0) {
      EXPECT_LT(read, artLength * 2) << "the bytes were read again for the pieces";
    } else if (c.ReadOn < 0) {
      EXPECT_GT(read, artLength * 10);
    }
    for (const auto& [arrived, shown] : moments) {
      const size_t count = std::min(arrived, artLength);
      const std::string prefix = c.File.substr(0, count) + c.File.substr(artLength);
      ASSERT_TRUE(Read(prefix, "x", request).IsRead);
      ASSERT_EQ(shown, DescribeCanvas(Canvas)) << "at " << arrived << " bytes";
    }
  }
}

}  // namespace

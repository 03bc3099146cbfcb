// The kinds and sequences of art beyond the 16 colours of ANSI.SYS: 24-bit
// and 256 colours and their nearest attribute, TundraDraw's commands,
// PCBoard's codes, ANSI music, and text at the width of its lines; each
// fixture made here byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/canvas.h"
#include "tests/art/art_test_util.h"

namespace {

using namespace art_test;

art::Canvas Canvas;  // 150 MB: never on the stack

bool Read(const std::string& bytes, const char* name) {
  static art::LoadReport report;
  return art::ReadCanvas(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {}, Canvas, report);
}

struct Rgb {
  int Red;
  int Green;
  int Blue;
};

// What a test expects of a cell: its character, attribute, and which own colours it has.
struct CellCheck {
  int Column;
  int Row;
  char Code;
  uint8_t Attribute;
  uint8_t Own;
  Rgb Foreground = {-1, -1, -1};  // checked when Own has kOwnForeground
  Rgb Background = {-1, -1, -1};
};

struct KindCase {
  const char* Name;
  const char* FileName;
  std::string Bytes;
  art::ColourReach Reach;
  std::vector<CellCheck> Cells;
};

void ExpectCell(const CellCheck& check) {
  SCOPED_TRACE("column " + std::to_string(check.Column) + " row " + std::to_string(check.Row));
  EXPECT_EQ(art::CharAt(Canvas, check.Column, check.Row), static_cast<uint8_t>(check.Code));
  EXPECT_EQ(art::AttrAt(Canvas, check.Column, check.Row), check.Attribute);
  const uint8_t own = art::OwnColoursAt(Canvas, check.Column, check.Row);
  EXPECT_EQ(own, check.Own);
  const art::CellRgb& colours = art::ColoursAt(Canvas, check.Column, check.Row);
  if ((own & art::kOwnForeground) != 0) {
    EXPECT_EQ(colours.Foreground.Red, check.Foreground.Red);
    EXPECT_EQ(colours.Foreground.Green, check.Foreground.Green);
    EXPECT_EQ(colours.Foreground.Blue, check.Foreground.Blue);
  }
  if ((own & art::kOwnBackground) != 0) {
    EXPECT_EQ(colours.Background.Red, check.Background.Red);
    EXPECT_EQ(colours.Background.Green, check.Background.Green);
    EXPECT_EQ(colours.Background.Blue, check.Background.Blue);
  }
}

constexpr uint8_t kFg = art::kOwnForeground;
constexpr uint8_t kBg = art::kOwnBackground;
constexpr uint8_t kBoth = art::kOwnForeground | art::kOwnBackground;

TEST(ColourSequences, OwnColoursAndTheirNearest) {
  const KindCase cases[] = {
      {"PabloDraw foreground and background", "p.ans", "\x1b[1;255;85;85t\x1b[0;0;0;170tA",
       art::ColourReach::TrueColour, {{0, 0, 'A', 0x1C, kBoth, {255, 85, 85}, {0, 0, 170}}}},
      {"PabloDraw of another count is skipped", "p.ans", "\x1b[1;255;0tA\x1b[2;1;2;3tB", art::ColourReach::Palette,
       {{0, 0, 'A', 0x07, 0}, {1, 0, 'B', 0x07, 0}}},
      {"38;2 and 48;2, channels held to 255", "x.ans", "\x1b[38;2;10;200;300;48;2;200;100;0mA",
       art::ColourReach::TrueColour, {{0, 0, 'A', 0x63, kBoth, {10, 200, 255}, {200, 100, 0}}}},
      {"38;5 of the 16 is the VGA's colour", "x.ans", "\x1b[38;5;9mA\x1b[48;5;4mB", art::ColourReach::Xterm256,
       {{0, 0, 'A', 0x0C, kFg, {255, 85, 85}}, {1, 0, 'B', 0x1C, kBoth, {255, 85, 85}, {0, 0, 170}}}},
      {"38;5 of the cube and the greys", "x.ans", "\x1b[38;5;196;48;5;244mA\x1b[38;5;16mB",
       art::ColourReach::Xterm256,
       {{0, 0, 'A', 0x74, kBoth, {255, 0, 0}, {128, 128, 128}}, {1, 0, 'B', 0x70, kBoth, {0, 0, 0}, {128, 128, 128}}}},
      {"a colour of the 16 ends an own colour", "x.ans", "\x1b[38;2;1;2;3m\x1b[48;5;21mA\x1b[32;40mB",
       art::ColourReach::TrueColour, {{0, 0, 'A', 0x10, kBoth, {1, 2, 3}, {0, 0, 255}}, {1, 0, 'B', 0x02, 0}}},
      {"SGR 0 ends them", "x.ans", "\x1b[38;2;1;2;3mA\x1b[0mB", art::ColourReach::TrueColour,
       {{0, 0, 'A', 0x00, kFg, {1, 2, 3}}, {1, 0, 'B', 0x07, 0}}},
      {"reverse swaps them", "x.ans", "\x1b[38;2;250;0;0;7mA", art::ColourReach::TrueColour,
       {{0, 0, 'A', 0x40, kBoth, {0, 0, 0}, {250, 0, 0}}}},
      {"SGR 8 hides an own foreground in the background", "x.ans", "\x1b[38;2;250;0;0;48;2;0;9;0;8mA",
       art::ColourReach::TrueColour, {{0, 0, 'A', 0x00, kBoth, {0, 9, 0}, {0, 9, 0}}}},
      {"an own background shows on a row past the last text", "x.ans", "A\r\n\x1b[48;2;0;0;40m \x1b[0m\r\n\r\n",
       art::ColourReach::TrueColour, {{0, 1, ' ', 0x07, kBg, {-1, -1, -1}, {0, 0, 40}}}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Read(c.Bytes, c.FileName));
    EXPECT_EQ(static_cast<int>(Canvas.Reach), static_cast<int>(c.Reach));
    for (const CellCheck& check : c.Cells) ExpectCell(check);
  }
  // The row of a dark own background counts as art.
  ASSERT_TRUE(Read("A\r\n\x1b[48;2;0;0;40m \x1b[0m\r\n\r\n", "x.ans"));
  EXPECT_EQ(Canvas.Height, 2);
}

// A TundraDraw file: the header, then `body`.
std::string MakeTundra(const std::string& body) { return std::string("\x18TUNDRA24") + body; }

// A 32-bit big-endian number, as TundraDraw's cursor command takes them.
std::string BigEndian32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// A TundraDraw colour: a zero, then red, green and blue.
std::string TundraColour(uint8_t red, uint8_t green, uint8_t blue) {
  return {'\0', static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
}

TEST(TundraDraw, EveryCommand) {
  const std::string body = "a" + std::string("\x02") + "b" + TundraColour(255, 255, 85) +  // foreground
                           "\x04" + "c" + TundraColour(0, 170, 0) +                      // background
                           "\x06" + "d" + TundraColour(1, 2, 3) + TundraColour(4, 5, 6) +  // both
                           "\x01" + BigEndian32(2) + BigEndian32(78) + "ef" +              // row 2, column 78
                           "\x03\x05\x0D" +                                              // not commands: characters
                           "\x01" + BigEndian32(0xFFFFFFFF) + BigEndian32(0xFFFFFFFF);   // held to the bounds
  ASSERT_TRUE(Read(MakeTundra(body.substr(0, body.size() - 9)), "x.bin"));  // the signature over the name
  EXPECT_EQ(Canvas.Kind, art::FileKind::TundraDraw);
  EXPECT_EQ(Canvas.Reach, art::ColourReach::TrueColour);
  EXPECT_EQ(Canvas.Width, 80);
  EXPECT_EQ(Canvas.Height, 4);
  const CellCheck checks[] = {
      {0, 0, 'a', 0x00, kBoth, {0, 0, 0}, {0, 0, 0}},  // the pen starts black on black
      {1, 0, 'b', 0x0E, kBoth, {255, 255, 85}, {0, 0, 0}},
      {2, 0, 'c', 0x2E, kBoth, {255, 255, 85}, {0, 170, 0}},
      {3, 0, 'd', 0x00, kBoth, {1, 2, 3}, {4, 5, 6}},
      {4, 0, ' ', 0x07, 0},
      {78, 2, 'e', 0x00, kBoth, {1, 2, 3}, {4, 5, 6}},
      {79, 2, 'f', 0x00, kBoth, {1, 2, 3}, {4, 5, 6}},  // the last column: the next character wraps
      {0, 3, '\x03', 0x00, kBoth, {1, 2, 3}, {4, 5, 6}},
      {2, 3, '\x0D', 0x00, kBoth, {1, 2, 3}, {4, 5, 6}},
  };
  for (const CellCheck& check : checks) ExpectCell(check);
  // A cursor past the bounds is held to the last column; SAUCE gives the width.
  ASSERT_TRUE(Read(AppendSauce(MakeTundra("\x01" + BigEndian32(1) + BigEndian32(500) + "z"),
                               {.DataType = 1, .FileType = 8, .Width = 40}),
                   "x.tnd"));
  EXPECT_EQ(Canvas.Width, 40);
  EXPECT_EQ(art::CharAt(Canvas, 39, 1), 'z');
  // A command cut short is refused, naming where.
  static art::LoadReport report;
  const std::string cut = MakeTundra(std::string("ab\x02x\0\x01", 6));
  EXPECT_FALSE(art::ReadCanvas("x.tnd", reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), {}, Canvas, report));
  EXPECT_STREQ(report.Problem.Text, "TundraDraw command 2 at byte 11 cut short: 5 bytes needed, 3 in the file");
  const std::string unsigned_ = "TUNDRA24 words";
  EXPECT_FALSE(art::ReadCanvas("x.tnd", reinterpret_cast<const uint8_t*>(unsigned_.data()), unsigned_.size(), {},
                               Canvas, report));
  EXPECT_STREQ(report.Problem.Text, "not TundraDraw: no version byte 24 and \"TUNDRA24\" signature");
}

TEST(PcBoard, CodesSetColoursClearAndMove) {
  const KindCase cases[] = {
      {"@X sets background and foreground", "x.pcb", "@X1Eab@x4fc", art::ColourReach::Palette,
       {{0, 0, 'a', 0x1E, 0}, {1, 0, 'b', 0x1E, 0}, {2, 0, 'c', 0x4F, 0}}},
      {"@X with the blink bit", "x.pcb", "@X8Fa", art::ColourReach::Palette, {{0, 0, 'a', 0x8F, 0}}},
      {"@CLS@ clears", "x.pcb", "old@X17\r\n@CLS@new", art::ColourReach::Palette,
       {{0, 0, 'n', 0x17, 0}, {79, 0, ' ', 0x17, 0}, {0, 1, ' ', 0x17, 0}}},
      {"@POS:n@ moves to column n", "x.pcb", "ab@POS:10@c", art::ColourReach::Palette,
       {{1, 0, 'b', 0x07, 0}, {9, 0, 'c', 0x07, 0}}},
      {"other codes are text", "x.pcb", "@XZ1@USER@@POS:x@", art::ColourReach::Palette,
       {{0, 0, '@', 0x07, 0}, {4, 0, '@', 0x07, 0}, {5, 0, 'U', 0x07, 0}}},
      {"@X codes in a .diz", "file_id.diz", "@X0Fhi\r\n", art::ColourReach::Palette, {{0, 0, 'h', 0x0F, 0}}},
      {"ANSI sequences still count", "x.pcb", "@X1E\x1b[31mA", art::ColourReach::Palette, {{0, 0, 'A', 0x1C, 0}}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Read(c.Bytes, c.FileName));
    EXPECT_EQ(Canvas.Kind, art::FileKind::PcBoard);
    for (const CellCheck& check : c.Cells) ExpectCell(check);
  }
}

TEST(AnsiMusic, IsNotDrawn) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Row;
    bool HasMusic;
  };
  const Case cases[] = {
      {"ESC [ M to 0x0E", "by putting \x1b[MF T200 L8 O4 C#D.E<F\x0etwo or more", "by putting two or more", true},
      {"ESC [ N", "a\x1b[NMB L4 G\x0e" "b", "ab", true},
      {"ESC [ M with a parameter is no music", "a\x1b[2MT200\x0e" "b", "aT200\x0e" "b", false},
      {"music cut by a line end is no music", "a\x1b[MT200\r\nb", "aT200", false},
      {"music to the end of the file without 0x0E is no music", "a\x1b[MT200", "aT200", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Read(c.Bytes, "m.ans"));
    EXPECT_EQ(RowText(Canvas, 0), c.Row);
    EXPECT_EQ(Canvas.HasMusic, c.HasMusic);
  }
}

TEST(PlainText, AtTheWidthOfItsLines) {
  struct Case {
    const char* Name;
    const char* FileName;
    std::string Bytes;
    int Width;
    int Height;
  };
  const std::string line45(45, 'd');
  const Case cases[] = {
      {"a FILE_ID.DIZ of 45 columns", "FILE_ID.DIZ", line45 + "\r\n" + "short\r\n", 45, 2},
      {"a tab counts to its stop", "x.nfo", "ab\tc\n", 9, 1},
      {"longer lines wrap at 80", "x.txt", std::string(100, 'w') + "\r\nx\r\n", 80, 3},
      {"SAUCE's width is kept", "x.asc", AppendSauce("ab\r\n", {.DataType = 1, .FileType = 0, .Width = 60}), 60, 1},
      {"text by its content", "README", "one\r\nthree\r\n", 5, 2},
      {"ANSI stays 80 wide", "x.ans", "ab\r\n", 80, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Read(c.Bytes, c.FileName));
    EXPECT_EQ(Canvas.Width, c.Width);
    EXPECT_EQ(Canvas.Height, c.Height);
  }
  ASSERT_TRUE(Read(line45 + "\r\nshort\r\n", "FILE_ID.DIZ"));
  EXPECT_EQ(RowText(Canvas, 0), line45);
  EXPECT_EQ(RowText(Canvas, 1), "short");
  ASSERT_TRUE(Read(std::string(100, 'w') + "\r\nx\r\n", "x.txt"));
  EXPECT_EQ(RowText(Canvas, 1), std::string(20, 'w'));
  EXPECT_EQ(RowText(Canvas, 2), "x");
}

TEST(AnySize, WideAndTallPieces) {
  // 4,000 columns by SAUCE: every column held.
  std::string wide = "\x1b[1;4000HZ";
  ASSERT_TRUE(Read(AppendSauce(wide, {.Width = 4000}), "w.ans"));
  EXPECT_EQ(Canvas.Width, 4000);
  EXPECT_EQ(art::CharAt(Canvas, 3999, 0), 'Z');
  // 1.5 MB of text rows: 20,000 rows held whole.
  std::string tall;
  for (int row = 0; row < 20000; ++row) tall += std::string(75, 'a' + row % 26) + "\r\n";
  ASSERT_GT(tall.size(), 1500000u);
  ASSERT_TRUE(Read(tall, "t.asc"));
  EXPECT_EQ(Canvas.Height, 20000);
  EXPECT_EQ(Canvas.Width, 75);
  EXPECT_EQ(RowText(Canvas, 19999), std::string(75, 'a' + 19999 % 26));
}

}  // namespace

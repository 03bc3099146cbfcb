// ANSI art in and out: a table of small inputs and the cells they give, the
// SAUCE record, bytes of any kind, and the round trip through the writer.
#include <gtest/gtest.h>

#include "art/ansi_writer.h"
#include "tests/art/art_window.h"
#include "tests/authoring/authoring_test_util.h"
#include "pcscreen/cell_store.h"

namespace {

using namespace authoring_test;

// A SAUCE record for a character file of `width` columns with `comments` lines.
std::string MakeSauce(int width, uint8_t dataType = 1, uint8_t fileType = 1, uint8_t comments = 0) {
  std::string record(128, ' ');
  record.replace(0, 7, "SAUCE00");
  record.replace(7, 13, "SAUCE drawn? ");  // the title: never drawn
  record[94] = static_cast<char>(dataType);
  record[95] = static_cast<char>(fileType);
  record[96] = static_cast<char>(width & 0xFF);
  record[97] = static_cast<char>(width >> 8);
  record[104] = static_cast<char>(comments);
  return record;
}

struct ReadResult {
  Bytes Screen;
  art_window::ArtNotes Notes;
};

ReadResult Read(const std::string& art, int fromRow = 0) {
  ReadResult result{Bytes(pcscreen::kScreenBytes), {}};
  art_window::ReadAnsiArt(reinterpret_cast<const uint8_t*>(art.data()), art.size(), fromRow, result.Screen.data(),
                         result.Notes);
  return result;
}

// The characters of a screen row without its trailing spaces.
std::string RowText(const Bytes& screen, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) text += static_cast<char>(screen[row * pcscreen::kRowBytes + column * 2]);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct CellCheck {
  int Column;
  int Row;
  uint8_t Attribute;
};

struct ArtCase {
  const char* Name;
  std::string Art;
  std::vector<std::string> Rows;  // the rows from the top; every row after them is blank
  std::vector<CellCheck> Attributes = {};
  int RowCount = -1;  // the notes' row count, when checked
};

const std::string kEightyX(80, 'x');

// "L" and the row's number: the text of a row of tall art.
std::string RowLabel(int row) {
  char label[16];
  std::snprintf(label, sizeof label, "L%d", row);
  return label;
}

// Tall art: RowLabel of each of `rowCount` rows, each ended by CR LF.
std::string MakeTallArt(int rowCount) {
  std::string art;
  for (int row = 0; row < rowCount; ++row) art.append(RowLabel(row)).append("\r\n");
  return art;
}
const std::string kSauce40 = MakeSauce(40);

TEST(AnsiReader, CellsOfSmallInputs) {
  const ArtCase cases[] = {
      {"text", "AB", {"AB"}, {{0, 0, 0x07}, {1, 0, 0x07}}, 1},
      {"CR LF", "A\r\nB", {"A", "B"}, {}, 2},
      {"LF alone starts the row", "A\nB", {"A", "B"}},
      {"CR alone", "ABC\rX", {"XBC"}},
      {"wrap at column 80", kEightyX + "y", {kEightyX, "y"}, {}, 2},
      // DOS wraps at once: after a full row the cursor is on the next row already.
      {"a full row then CR LF leaves an empty row", kEightyX + "\r\ny", {kEightyX, "", "y"}, {}, 3},
      {"a full row then LF", kEightyX + "\ny", {kEightyX, "", "y"}},
      {"a full row then forward", kEightyX + "\x1b[5Cy", {kEightyX, "     y"}},
      {"a full row then down", kEightyX + "\x1b[By", {kEightyX, "", "y"}},
      {"a full row then back stops at column 0", kEightyX + "\x1b[Dy", {kEightyX, "y"}},
      {"a full row then up goes back to it", kEightyX + "\x1b[Ay", {"y" + kEightyX.substr(1)}},
      {"a full row alone counts one row", kEightyX, {kEightyX}, {}, 1},
      {"TAB to the next multiple of 8", "A\tB\tC\x1b[6C\tD", {"A       B       C       D"}},
      {"TAB from a stop", "\tA\t\tB", {"        A               B"}},
      {"TAB past the last column wraps", std::string(75, 'x') + "\tA\r\n\tB",
       {std::string(75, 'x'), "A", "        B"}},
      {"TAB in wider art", "\x1b[1;78H\tA\x1a" + MakeSauce(100), {}},  // column 80: off the screen
      {"reverse", "\x1b[7mA\x1b[1;7mB\x1b[0;31;44;7mC\x1b[0;7;32mD\x1b[5mE\x1b[0mF", {"ABCDEF"},
       {{0, 0, 0x70}, {1, 0, 0x78}, {2, 0, 0x41}, {3, 0, 0x20}, {4, 0, 0xA0}, {5, 0, 0x07}}},
      {"concealed", "\x1b[8mA\x1b[0;1;33;41;8mB\x1b[7mC\x1b[0mD", {"ABCD"},
       {{0, 0, 0x00}, {1, 0, 0x44}, {2, 0, 0x44}, {3, 0, 0x07}}},
      // As ANSI.SYS: the foreground takes the background's colour once, and a later colour shows again.
      {"concealed once", "\x1b[0;8mA\x1b[31mB\x1b[34;47mC", {"ABC"}, {{0, 0, 0x00}, {1, 0, 0x04}, {2, 0, 0x71}}},
      {"concealed bright text is not bright", "\x1b[1;33;44;8mA", {"A"}, {{0, 0, 0x11}}},
      {"cursor position", "\x1b[3;5HX\x1b[HY\x1b[2fZ", {"Y", "Z", "    X"}},
      {"cursor position held on the screen's columns", "\x1b[1;200HX\x1b[0;0HY", {"Y" + std::string(78, ' ') + "X"}},
      {"up, down, forward, back", "\x1b[3BA\x1b[2AB\x1b[3CC\x1b[10DD\x1b[AE",
       {" E", "DB   C", "", "A"}},
      {"up and back stop at the edge", "AB\x1b[5A\x1b[99DX", {"XB"}},
      {"a count of 0 is 1", "\x1b[0CX", {" X"}},
      {"save and restore", "AB\x1b[sCD\r\n\x1b[uX", {"ABXD"}},
      {"erase to the line's end", "ABCDE\x1b[3D\x1b[K", {"AB"}},
      {"erase to the cursor", "ABCDE\x1b[3D\x1b[1K", {"   DE"}},
      {"erase the line", "ABCDE\r\nFG\x1b[A\x1b[2KH", {"  H", "FG"}},
      {"erase below", "AB\r\nCD\r\nEF\x1b[A\x1b[J", {"AB", "CD"}},
      {"erase above", "AB\r\nCD\r\nEF\x1b[A\x1b[1J", {"", "", "EF"}},
      {"erase all, cursor home", "ABC\r\nDEF\x1b[2JX", {"X"}},
      {"colours, bold and blink", "\x1b[1;31;44mA\x1b[5;32mB\x1b[0mC\x1b[33;47mD\x1b[mE",
       {"ABCDE"}, {{0, 0, 0x1C}, {1, 0, 0x9A}, {2, 0, 0x07}, {3, 0, 0x76}, {4, 0, 0x07}}},
      {"all eight colours", "\x1b[30mK\x1b[31mR\x1b[32mG\x1b[33mY\x1b[34mB\x1b[35mM\x1b[36mC\x1b[37mW",
       {"KRGYBMCW"},
       {{0, 0, 0x00}, {1, 0, 0x04}, {2, 0, 0x02}, {3, 0, 0x06}, {4, 0, 0x01}, {5, 0, 0x05}, {6, 0, 0x03}, {7, 0, 0x07}}},
      {"bold and blink off, default colours", "\x1b[1;5;36;41mA\x1b[22mB\x1b[25mC\x1b[39;49mD",
       {"ABCD"}, {{0, 0, 0xCB}, {1, 0, 0xC3}, {2, 0, 0x43}, {3, 0, 0x07}}},
      {"other SGR codes are skipped, a later colour over 38 and 48", "\x1b[4;3;38;2;1;5;1m\x1b[48;5;1;32mA", {"A"},
       {{0, 0, 0x42}}},
      {"38 of a form not known is skipped alone", "\x1b[38;9;1mA", {"A"}, {{0, 0, 0x0F}}},
      {"an empty parameter is 0", "\x1b[1m\x1b[;32mA", {"A"}, {{0, 0, 0x02}}},
      {"erasing fills in the pen's attribute", "\x1b[44m\x1b[2J", {}, {{0, 0, 0x17}, {79, 24, 0x17}}},
      {"code page 437 bytes are glyphs", "\x01\x07\x08\x7F\xDB\xFF", {"\x01\x07\x08\x7F\xDB\xFF"}},
      {"end of file", "AB\x1a" "CD", {"AB"}},
      {"private and unknown sequences", "\x1b[?7hA\x1b[=1hB\x1b[5nC\x1b[1 qD", {"ABCD"}},
      {"a lone ESC is dropped", "\x1bXA\x1b", {"XA"}},
      {"a control byte ends a sequence", "\x1b[3\nA", {"", "A"}},
      {"ESC inside a sequence starts another", "\x1b[5\x1b[2CA", {"  A"}},
      {"huge numbers are held", "\x1b[99999999999999999999CX", {std::string(79, ' ') + "X"}},
      {"too many parameters: the sequence does nothing",
       "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31mA", {"A"}, {{0, 0, 0x07}}},
      {"taller art is cut", MakeTallArt(30),
       {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16",
        "L17", "L18", "L19", "L20", "L21", "L22", "L23", "L24"},
       {}, 30},
      {"line breaks after the art do not count", "A\r\n\r\n\r\n", {"A"}, {}, 1},
      {"SAUCE is never drawn", "AB\x1a" + kSauce40, {"AB"}},
      {"SAUCE without the end-of-file byte", "AB" + MakeSauce(0), {"AB"}},
      {"SAUCE width wraps the art", std::string(41, 'w') + "\x1a" + kSauce40, {std::string(40, 'w'), "w"}},
      {"SAUCE width holds the cursor", "\x1b[1;70HX\x1a" + kSauce40, {std::string(39, ' ') + "X"}},
      {"SAUCE comments are not drawn",
       "AB\x1a" "COMNT" + std::string(64, 'c') + MakeSauce(0, 1, 1, 1), {"AB"}},
      {"SAUCE of another kind of file: the width is not taken",
       std::string(41, 'w') + "\x1a" + MakeSauce(40, 2), {std::string(41, 'w')}},
  };
  for (const ArtCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadResult result = Read(c.Art);
    for (int row = 0; row < 25; ++row) {
      const std::string expected = row < static_cast<int>(c.Rows.size()) ? c.Rows[row] : "";
      EXPECT_EQ(RowText(result.Screen, row), expected) << "row " << row;
    }
    for (const CellCheck& check : c.Attributes) {
      EXPECT_EQ(result.Screen[check.Row * pcscreen::kRowBytes + check.Column * 2 + 1], check.Attribute)
          << "column " << check.Column << " row " << check.Row;
    }
    if (c.RowCount >= 0) {
      EXPECT_EQ(result.Notes.RowCount, c.RowCount);
    }
  }
}

TEST(AnsiReader, WindowOfTallArt) {
  const std::string art = MakeTallArt(40);
  for (int fromRow : {0, 10, 30, 39}) {
    SCOPED_TRACE(fromRow);
    const ReadResult result = Read(art, fromRow);
    EXPECT_EQ(result.Notes.RowCount, 40);
    for (int row = 0; row < 25; ++row) {
      const int artRow = fromRow + row;
      EXPECT_EQ(RowText(result.Screen, row), artRow < 40 ? RowLabel(artRow) : "") << "row " << row;
    }
  }
  // Cursor moves reach the rows below the screen, and erasing all of it clears them.
  const ReadResult moved = Read("\x1b[30;3HX\x1b[41m\x1b[AY", 28);
  EXPECT_EQ(RowText(moved.Screen, 0), "   Y");
  EXPECT_EQ(RowText(moved.Screen, 1), "  X");
  EXPECT_EQ(moved.Screen[6 + 1], 0x47);
  EXPECT_EQ(Read("\x1b[30;3HX\x1b[2J", 29).Screen, Read("\x1b[2J", 29).Screen);
  // Clearing tall art clears all of it: the art starts again on a fresh screen at its top.
  const ReadResult cleared = Read("\x1b[40;1HX\x1b[44m\x1b[2JY", 0);
  EXPECT_EQ(RowText(cleared.Screen, 0), "Y");
  EXPECT_EQ(cleared.Screen[1], 0x17);
  EXPECT_EQ(cleared.Screen[24 * pcscreen::kRowBytes + 1], 0x17);
  EXPECT_EQ(cleared.Notes.RowCount, 25);
  // Row 25 went with the rest.
  EXPECT_EQ(Read("\x1b[40;1HX\x1b[44m\x1b[2JY", 15).Screen[10 * pcscreen::kRowBytes + 1], 0x07);
  const ReadResult above = Read("\x1b[31;5HZ\x1b[44m\x1b[1J", 5);
  EXPECT_EQ(above.Screen[1], 0x07);                   // row 5: above the screen of rows 6 to 30
  EXPECT_EQ(above.Screen[pcscreen::kRowBytes + 1], 0x17);             // row 6
  EXPECT_EQ(above.Screen[24 * pcscreen::kRowBytes + 1], 0x17);      // row 29
  const ReadResult cursorRow = Read("\x1b[31;5HZ\x1b[44m\x1b[1J", 6);
  EXPECT_EQ(RowText(cursorRow.Screen, 24), "");        // row 30 up to the cursor: erased, Z too
  EXPECT_EQ(cursorRow.Screen[24 * pcscreen::kRowBytes + 5 * 2 + 1], 0x17);  // the cursor's column, after Z
  EXPECT_EQ(cursorRow.Screen[24 * pcscreen::kRowBytes + 6 * 2 + 1], 0x07);
  // The art's last row kept: what lies below is drawn on it.
  // Deep art is read in a window: a count is at most 9999, so row 9999, then row 10000 below it.
  const ReadResult deep = Read("\x1b[20000BA\r\nB", 10000 - 25);
  EXPECT_EQ(deep.Notes.RowCount, 10001);
  EXPECT_EQ(RowText(deep.Screen, 24), "A");
  EXPECT_EQ(RowText(Read("\x1b[20000BA\r\nB", 10000 - 24).Screen, 24), "B");
}

// Hostile erases and clears, 1 MB of each on art 1,000 columns wide: every
// erase touches only the cells that hold something, and a clear of tall art
// costs nothing, so the cells written stay within the bytes read and the
// canvas filled once (before, 1 MB of ESC [ J wrote 25,000 cells per erase).
TEST(AnsiReader, ErasingWritesOnlyCellsThatHoldSomething) {
  struct Case {
    const char* Name;
    std::string Unit;  // repeated to 1 MB
    uint64_t UnitCells = 0;  // cells each unit may write besides: a cell drawn far from a row's others
  };
  const Case cases[] = {
      {"erase below", "\x1b[J"},
      {"erase above", "\x1b[1J"},
      {"clear", "\x1b[2J"},
      {"row 9,999, a cell, clear", "\x1b[9999Bx\x1b[2J"},
      {"a cell, erase below", "x\x1b[J"},
      {"erase below in blue", "\x1b[44m\x1b[J"},
      {"erase above in blue", "\x1b[44m\x1b[1J"},
      {"blue, plain, erase below", "\x1b[44m\x1b[J\x1b[0m\x1b[J"},
      {"clear in blue", "\x1b[44m\x1b[2J"},
      {"row 9,999, erase below", "\x1b[9999B\x1b[J"},
      {"erase lines", "\x1b[K\x1b[1K\x1b[2K"},
      {"mid-screen, erase below, then above", "\x1b[13;40H\x1b[J\x1b[1J"},
      // The cursor's row changes colour at each erase: those cells are drawn, a row a unit.
      {"erase below in blue, then above in red", "\x1b[13;40H\x1b[44m\x1b[J\x1b[41m\x1b[1J", art::kMaxColumns},
      // The cell at 999 joins the row's cells again across the erased middle, writing it blank.
      {"far cells, erase the middle", "\x1b[1;1Hx\x1b[1;999Hx\x1b[1;500H\x1b[K", art::kMaxColumns / 2},
  };
  constexpr size_t kHostileBytes = 1024 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string art;
    uint64_t units = 0;
    for (; art.size() + c.Unit.size() <= kHostileBytes; ++units) art += c.Unit;
    art += "\x1a" + MakeSauce(art::kMaxColumns);
    art::Canvas& canvas = art_window::TheCanvas();
    static art::LoadReport report;
    ASSERT_TRUE(art::ReadCanvas("hostile.ans", reinterpret_cast<const uint8_t*>(art.data()), art.size(), {},
                                canvas, report))
        << report.Problem.Text;
    EXPECT_EQ(canvas.Width, art::kMaxColumns);
    const uint64_t canvasCells = static_cast<uint64_t>(canvas.Width) * canvas.Height;
    EXPECT_LE(art::CountLastArtCellWrites(), art.size() + canvasCells + units * c.UnitCells);
  }
}

TEST(AnsiReader, Sauce) {
  struct Case {
    const char* Name;
    std::string File;
    bool IsPresent;
    size_t ArtLength;
    int Width;
  };
  const Case cases[] = {
      {"none", "ABC", false, 3, 0},
      {"record", "ABC\x1a" + MakeSauce(132), true, 3, 132},
      {"record alone", MakeSauce(80), true, 0, 80},
      {"comments", "ABC\x1a" "COMNT" + std::string(128, 'c') + MakeSauce(40, 1, 1, 2), true, 3, 40},
      {"comment count without the block", "ABC\x1a" + MakeSauce(40, 1, 1, 3), true, 3, 40},
      {"ANSiMation", "A" + MakeSauce(40, 1, 2), true, 1, 40},
      {"binary text: no width", "A" + MakeSauce(40, 5, 80), true, 1, 0},
      {"another version", "A" + std::string("SAUCE01") + MakeSauce(40).substr(7), false, 129, 0},
      {"too short", "SAUCE00", false, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    static art::SauceRecord record;
    const art::SauceLayout layout =
        art::ReadSauce(reinterpret_cast<const uint8_t*>(c.File.data()), c.File.size(), record);
    EXPECT_EQ(layout.IsPresent, c.IsPresent);
    EXPECT_EQ(record.IsPresent, c.IsPresent);
    EXPECT_EQ(layout.ContentLength, c.ArtLength);
    EXPECT_EQ(art::FindSauceWidth(record), c.Width);
  }
  const ReadResult wide = Read(std::string(100, 'w') + "\x1a" + MakeSauce(90));
  EXPECT_EQ(wide.Notes.Width, 90);
  EXPECT_TRUE(wide.Notes.HasSauce);
  EXPECT_EQ(RowText(wide.Screen, 0), std::string(80, 'w'));  // columns 80-89 are off the screen
  EXPECT_EQ(RowText(wide.Screen, 1), std::string(10, 'w'));
}

TEST(AnsiReader, AnyBytesAreSafe) {
  std::mt19937 random(437);
  const std::string alphabet = "\x1b[;0123456789HfABCDsuJKm\r\n\x1a?= x\xDB";
  for (int round = 0; round < 2000; ++round) {
    std::string art(std::uniform_int_distribution<int>(0, 400)(random), '\0');
    for (char& byte : art) {
      byte = round % 2 == 0 ? static_cast<char>(random())
                            : alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    if (round % 7 == 0) art += MakeSauce(std::uniform_int_distribution<int>(0, 65535)(random));
    const ReadResult result = Read(art);
    ASSERT_GE(result.Notes.Width, 1);
    ASSERT_LE(result.Notes.Width, art::kMaxColumns);
    ASSERT_LE(result.Notes.RowCount, 10000);
  }
}

// The art the writer makes of `screen`.
std::string WriteArt(const Bytes& screen) {
  static char out[art::kAnsiArtCapacity];
  const size_t length = art::WriteAnsiArt(screen.data(), "20240229", false, out, sizeof out);
  return std::string(out, length);
}

TEST(AnsiWriter, ReadingTheArtGivesTheCells) {
  std::mt19937 random(80);
  std::vector<std::pair<std::string, Bytes>> screens;
  screens.push_back({"blank", Bytes(ComposeWithLibrary({}))});
  Bytes rows = screens[0].second;
  for (int column = 0; column < 80; ++column) rows[column * 2] = 'F';  // a full row, then a blank one, then one cell
  rows[2 * pcscreen::kRowBytes] = 'X';
  rows[24 * pcscreen::kRowBytes + 79 * 2] = 'Z';  // the last cell
  screens.push_back({"full row, blank row", rows});
  for (int i = 0; i < 20; ++i) screens.push_back({"random " + std::to_string(i), MakeRandomScreen(random, i % 4 + 1)});
  Bytes all(pcscreen::kScreenBytes);
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    all[i * 2] = static_cast<uint8_t>(i);
    all[i * 2 + 1] = static_cast<uint8_t>(i * 7);
  }
  screens.push_back({"every code and attribute", all});
  for (const auto& [name, screen] : screens) {
    SCOPED_TRACE(name);
    const std::string art = WriteArt(screen);
    ASSERT_FALSE(art.empty());
    Bytes expected = screen;
    for (size_t i = 0; i < expected.size(); i += 2) {
      const uint8_t code = expected[i];
      if (code == 0x09 || code == 0x0A || code == 0x0D || code == 0x1A || code == 0x1B) expected[i] = ' ';
    }
    EXPECT_EQ(Read(art).Screen, expected);
    // Never a line break straight after a full row, where readers differ:
    // the characters between two line breaks are never a whole number of rows.
    int printed = 0;
    for (size_t at = 0; at < art.size() && art[at] != '\x1a'; ++at) {
      if (art[at] == '\x1b') {
        at = art.find('m', at);  // the writer's only sequence is SGR
        ASSERT_NE(at, std::string::npos);
      } else if (art.compare(at, 2, "\r\n") == 0) {
        EXPECT_TRUE(printed == 0 || printed % 80 != 0) << "at byte " << at;
        printed = 0;
        ++at;
      } else {
        ++printed;
      }
    }
  }
}

TEST(AnsiWriter, ColoursAsAnsiSysReadsThem) {
  Bytes screen = ComposeWithLibrary({});
  const uint8_t attributes[] = {0x1F, 0x17, 0x9E, 0x1E, 0x07, 0x4F};
  for (int i = 0; i < 6; ++i) {
    screen[i * 2] = static_cast<uint8_t>('a' + i);
    screen[i * 2 + 1] = attributes[i];
  }
  const std::string art = WriteArt(screen);
  // Only what changes, and SGR 0 where bold or blink must go off.
  EXPECT_EQ(art.substr(0, art.find('\r')),
            "\x1b[0m\x1b[1;44ma\x1b[0;44mb\x1b[1;5;33mc\x1b[0;1;33;44md\x1b[0me\x1b[1;41mf");
  // Then the other rows, the end-of-file byte and the SAUCE record: 80 x 25, ANSi.
  ASSERT_GT(art.size(), 129u);
  const std::string sauce = art.substr(art.size() - 128);
  EXPECT_EQ(art[art.size() - 129], '\x1a');
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  EXPECT_EQ(sauce.substr(82, 8), "20240229");
  EXPECT_EQ(sauce[94], 1);
  EXPECT_EQ(sauce[95], 1);
  EXPECT_EQ(sauce.substr(96, 4), std::string("\x50\x00\x19\x00", 4));
  const uint32_t fileSize = static_cast<uint8_t>(sauce[90]) | static_cast<uint8_t>(sauce[91]) << 8;
  EXPECT_EQ(fileSize, art.size() - 129);
  EXPECT_EQ(art.substr(art.size() - 133, 4), "\x1b[0m");
  EXPECT_EQ(art::WriteAnsiArt(screen.data(), "20240229", false, nullptr, 0), 0u);
}

}  // namespace

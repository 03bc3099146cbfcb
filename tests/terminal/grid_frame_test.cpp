// The renderer's grids of any size fed into libvterm: what the terminal shows must
// be the grid, after any run of frames, at every depth, with and without
// repeat, erase and the terminal's scroll; and a scroll must cost the new
// rows only.
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pcscreen/cp437.h"
#include "tests/support/emulator.h"

namespace {

using terminal::ColourDepth;

struct Grid {
  int Columns;
  int Rows;
  std::vector<uint8_t> Cells;
};

Grid MakeGrid(int columns, int rows) { return Grid{columns, rows, std::vector<uint8_t>(columns * rows * 2, 0)}; }

void SetCell(Grid& grid, int column, int row, uint8_t code, uint8_t attribute) {
  grid.Cells[(row * grid.Columns + column) * 2] = code;
  grid.Cells[(row * grid.Columns + column) * 2 + 1] = attribute;
}

// A grid of "art": row r holds its number in colour, on a background, with runs of blanks.
Grid MakePicture(int columns, int rows, int firstArtRow) {
  Grid grid = MakeGrid(columns, rows);
  for (int row = 0; row < rows; ++row) {
    const int artRow = firstArtRow + row;
    std::string text = "row " + std::to_string(artRow);
    text.resize(16, ' ');
    for (int column = 0; column < columns; ++column) {
      const char code = column < 16 ? text[column] : (column % 9 == 0 ? '#' : ' ');
      SetCell(grid, column, row, static_cast<uint8_t>(code), static_cast<uint8_t>(((artRow % 7) + 1) | ((artRow % 3) << 4)));
    }
  }
  return grid;
}

std::vector<char> Out(terminal::kGridFrameCapacity);

std::string Render(const Grid& grid, const terminal::GridScroll* scroll = nullptr, bool isIce = false,
                   const terminal::PenPalette* palette = nullptr) {
  const terminal::GridFrame frame = {grid.Cells.data(), grid.Columns, grid.Rows, isIce, palette};
  return std::string(Out.data(), terminal::RenderGrid(frame, scroll, Out.data(), Out.size()));
}

// Where the terminal does not show `grid` at 24-bit colour, the first cell that differs; empty when it does.
std::string FindDifference(testing_terminal::Emulator& emulator, const Grid& grid, const pcscreen::Rgb* palette) {
  for (int row = 0; row < grid.Rows; ++row) {
    for (int column = 0; column < grid.Columns; ++column) {
      const uint8_t code = grid.Cells[(row * grid.Columns + column) * 2];
      const uint8_t attribute = grid.Cells[(row * grid.Columns + column) * 2 + 1];
      VTermScreenCell cell = testing_terminal::ReadCell(emulator, column, row);
      char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      const bool isBlank = code == ' ' || code == 0 || code == 0xFF;
      const bool isGlyphSame = isBlank ? glyph == U' ' || glyph == 0xA0 || glyph == 0 : glyph == pcscreen::GlyphOf(code);
      vterm_screen_convert_color_to_rgb(emulator.Screen, &cell.fg);
      vterm_screen_convert_color_to_rgb(emulator.Screen, &cell.bg);
      const pcscreen::Rgb fg = palette[attribute & 0x0F];
      const pcscreen::Rgb bg = palette[(attribute >> 4) & 0x07];
      const bool isForegroundSame = isBlank || (cell.fg.rgb.red == fg.Red && cell.fg.rgb.green == fg.Green &&
                                                cell.fg.rgb.blue == fg.Blue);
      const bool isBackgroundSame = cell.bg.rgb.red == bg.Red && cell.bg.rgb.green == bg.Green && cell.bg.rgb.blue == bg.Blue;
      if (!isGlyphSame || !isForegroundSame || !isBackgroundSame || (cell.attrs.blink != 0) != ((attribute & 0x80) != 0)) {
        return "cell " + std::to_string(column) + "," + std::to_string(row);
      }
    }
  }
  return "";
}

// CheckTerminalBytes, with index and reverse index (ESC D, ESC M) allowed beside CSI sequences.
std::string CheckGridBytes(std::string bytes) {
  for (const char* index : {"\x1b" "D", "\x1b" "M"}) {
    for (size_t at = bytes.find(index); at != std::string::npos; at = bytes.find(index)) bytes.erase(at, 2);
  }
  return testing_terminal::CheckTerminalBytes(bytes, false);
}

std::vector<pcscreen::Rgb> VgaPalette() {
  std::vector<pcscreen::Rgb> palette;
  for (const pcscreen::VgaColour& colour : pcscreen::kVgaColours) palette.push_back(colour.Exact);
  return palette;
}

struct WayCase {
  const char* Name;
  terminal::TerminalFeatures Features;
  terminal::ScrollFeatures Scroll;
};

const WayCase kWayCases[] = {
    {"neither repeat nor erase, no scroll", {false, false}, {false, false, false}},
    {"repeat and erase, counted scroll", {true, true}, {true, true, false}},
    {"erase alone, index scroll", {false, true}, {true, false, true}},
    {"repeat alone, both scrolls", {true, false}, {true, true, true}},
};

// Scrolling down a row at a time, then a page back up, then to the top: the
// terminal always shows the grid, and only the checked sequences go out.
TEST(GridFrame, ScrollingShowsEveryFrameExactly) {
  constexpr int kColumns = 50;
  constexpr int kRows = 12;
  const std::vector<pcscreen::Rgb> vga = VgaPalette();
  for (const WayCase& way : kWayCases) {
    terminal::ResetRenderer(ColourDepth::TrueColour, kColumns, kRows, way.Features, way.Scroll);
    auto emulator = testing_terminal::OpenEmulator(kColumns, kRows);
    int top = 0;
    const int steps[] = {0, 1, 1, 1, 2, 5, -11, -1, 3, 30, -40, 0};
    for (int step : steps) {
      const int before = top;
      top = std::max(top + step, 0);
      const Grid grid = MakePicture(kColumns, kRows, top);
      const terminal::GridScroll scroll = {0, kRows - 1, top - before};
      const std::string bytes = Render(grid, &scroll);
      EXPECT_EQ(CheckGridBytes(bytes), "") << way.Name;
      testing_terminal::FeedEmulator(*emulator, bytes);
      EXPECT_EQ(FindDifference(*emulator, grid, vga.data()), "") << way.Name << ", top " << top;
    }
  }
}

// A row's scroll with a status line below the band: the band moves with the
// terminal's scroll, the new row and the status line are sent, nothing else.
TEST(GridFrame, ScrollOfARowSendsTheNewRowOnly) {
  constexpr int kColumns = 80;
  constexpr int kRows = 25;
  const WayCase ways[] = {{"counted", {true, true}, {true, true, false}}, {"index", {true, true}, {true, false, true}}};
  for (const WayCase& way : ways) {
    terminal::ResetRenderer(ColourDepth::Colour256, kColumns, kRows, way.Features, way.Scroll);
    Grid before = MakePicture(kColumns, kRows, 0);
    for (int column = 0; column < kColumns; ++column) SetCell(before, column, kRows - 1, 'S', 0x70);
    Render(before);
    Grid after = MakePicture(kColumns, kRows, 1);
    for (int column = 0; column < kColumns; ++column) SetCell(after, column, kRows - 1, 'S', 0x70);
    SetCell(after, 5, kRows - 1, 'T', 0x70);
    const terminal::GridScroll scroll = {0, kRows - 2, 1};
    const std::string scrolled = Render(after, &scroll);
    EXPECT_EQ(scrolled.rfind("\x1b[1;24r", 0), 0u) << way.Name << ": the band first";
    EXPECT_NE(scrolled.find(way.Scroll.HasScrollCount ? "\x1b[S" : "\x1b" "D"), std::string::npos) << way.Name;
    EXPECT_NE(scrolled.find("\x1b[r"), std::string::npos) << way.Name << ": the whole screen again";
    // The plain frame sends 24 changed rows; the scroll, one row and a cell.
    terminal::ResetRenderer(ColourDepth::Colour256, kColumns, kRows, way.Features, way.Scroll);
    Render(before);
    const std::string plain = Render(after);
    EXPECT_LT(scrolled.size() * 10, plain.size()) << way.Name << ": " << scrolled.size() << " against " << plain.size();
    EXPECT_LT(scrolled.size(), 200u) << way.Name;
  }
}

// Where a scroll is dearer than the changes (a page moved by most of its
// height), the changes go out alone.
TEST(GridFrame, ScrollIsLeftOutWhereTheChangesAreShorter) {
  terminal::ResetRenderer(ColourDepth::TrueColour, 40, 10, {true, true}, {true, true, false});
  Grid blank = MakeGrid(40, 10);
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 40; ++column) SetCell(blank, column, row, ' ', 0x07);
  }
  Render(blank);
  Grid dot = blank;
  SetCell(dot, 3, 3, '*', 0x07);
  const terminal::GridScroll scroll = {0, 8, 1};  // the rows are alike: scrolling them changes nothing but costs bytes
  const std::string bytes = Render(dot, &scroll);
  EXPECT_EQ(bytes.find("r"), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), 20u);
}

// Frames of random cells, with random scroll hints, at every depth: the
// terminal at 24-bit colour shows each exactly; at the others the bytes stay well formed.
TEST(GridFrame, RandomFramesShowExactly) {
  std::mt19937 random(22);
  const std::vector<pcscreen::Rgb> vga = VgaPalette();
  for (const WayCase& way : kWayCases) {
    for (ColourDepth depth : {ColourDepth::Monochrome, ColourDepth::Ansi16, ColourDepth::Colour256, ColourDepth::TrueColour}) {
      const int columns = 20 + static_cast<int>(random() % 40);
      const int rows = 3 + static_cast<int>(random() % 10);
      terminal::ResetRenderer(depth, columns, rows, way.Features, way.Scroll);
      auto emulator = testing_terminal::OpenEmulator(columns, rows);
      Grid grid = MakeGrid(columns, rows);
      for (int frame = 0; frame < 30; ++frame) {
        const int changes = static_cast<int>(random() % (columns * rows));
        for (int i = 0; i < changes; ++i) {
          const uint8_t code = random() % 4 == 0 ? ' ' : static_cast<uint8_t>(random());
          SetCell(grid, static_cast<int>(random() % columns), static_cast<int>(random() % rows), code,
                  static_cast<uint8_t>(random() % 3 == 0 ? 0x07 : random()));
        }
        const terminal::GridScroll scroll = {0, rows - 1, static_cast<int>(random() % 5) - 2};
        const std::string bytes = Render(grid, random() % 2 == 0 ? &scroll : nullptr);
        ASSERT_EQ(CheckGridBytes(bytes), "") << way.Name;
        testing_terminal::FeedEmulator(*emulator, bytes);
        if (depth == ColourDepth::TrueColour) {
          ASSERT_EQ(FindDifference(*emulator, grid, vga.data()), "") << way.Name << ", frame " << frame;
        }
      }
    }
  }
}

// An XBin's own palette: exact at 24-bit colour, and the nearest entries at 256.
TEST(GridFrame, OwnPaletteIsExactAt24BitAndNearestAt256) {
  std::vector<pcscreen::Rgb> own;
  for (int colour = 0; colour < 16; ++colour) {
    own.push_back(pcscreen::Rgb{static_cast<uint8_t>(colour * 16 + 3), static_cast<uint8_t>(250 - colour * 9),
                                static_cast<uint8_t>(colour * 5)});
  }
  const terminal::PenPalette palette = terminal::MakePenPalette(own.data());
  Grid grid = MakeGrid(16, 2);
  for (int colour = 0; colour < 16; ++colour) {
    SetCell(grid, colour, 0, 'A', static_cast<uint8_t>(colour | (colour % 8) << 4));
    SetCell(grid, colour, 1, 'B', static_cast<uint8_t>(15 - colour));
  }
  terminal::ResetRenderer(ColourDepth::TrueColour, 16, 2, {false, false}, {false, false, false});
  auto emulator = testing_terminal::OpenEmulator(16, 2);
  testing_terminal::FeedEmulator(*emulator, Render(grid, nullptr, false, &palette));
  EXPECT_EQ(FindDifference(*emulator, grid, own.data()), "");

  terminal::ResetRenderer(ColourDepth::Colour256, 16, 2, {false, false}, {false, false, false});
  const std::string bytes = Render(grid, nullptr, false, &palette);
  for (int colour = 0; colour < 16; ++colour) {
    const std::string sgr = "38;5;" + std::to_string(terminal::FindNearestXterm256(own[colour]));
    EXPECT_NE(bytes.find(sgr), std::string::npos) << colour;
  }
}

// The same cells in other colours are drawn again: from an own palette back to the VGA's.
TEST(GridFrame, ChangeOfPaletteRedrawsTheCells) {
  std::vector<pcscreen::Rgb> own(16, pcscreen::Rgb{1, 2, 3});
  const terminal::PenPalette palette = terminal::MakePenPalette(own.data());
  Grid grid = MakeGrid(8, 2);
  for (int column = 0; column < 8; ++column) {
    SetCell(grid, column, 0, 'A', 0x1E);
    SetCell(grid, column, 1, 'B', 0x4F);
  }
  terminal::ResetRenderer(ColourDepth::TrueColour, 8, 2, {true, true}, {false, false, false});
  auto emulator = testing_terminal::OpenEmulator(8, 2);
  testing_terminal::FeedEmulator(*emulator, Render(grid, nullptr, false, &palette));
  EXPECT_EQ(FindDifference(*emulator, grid, own.data()), "");
  testing_terminal::FeedEmulator(*emulator, Render(grid));
  EXPECT_EQ(FindDifference(*emulator, grid, VgaPalette().data()), "");
  testing_terminal::FeedEmulator(*emulator, Render(grid, nullptr, false, &palette));
  EXPECT_EQ(FindDifference(*emulator, grid, own.data()), "");
  EXPECT_EQ(Render(grid, nullptr, false, &palette), "") << "the same colours again: nothing to send";
}

// The nearest-entry search gives the VGA's own stand-ins, which were chosen by hand.
TEST(GridFrame, NearestXtermEntriesOfTheVgaColoursAreTheTable) {
  for (const pcscreen::VgaColour& colour : pcscreen::kVgaColours) {
    EXPECT_EQ(terminal::FindNearestXterm256(colour.Exact), colour.Xterm256) << colour.Name;
  }
}

// iCE: bit 7 is a bright background, never blink; without iCE it blinks.
TEST(GridFrame, IceDrawsBit7AsABrightBackground) {
  Grid grid = MakeGrid(4, 1);
  for (int column = 0; column < 4; ++column) SetCell(grid, column, 0, 'x', 0x9E);  // yellow on blue, bit 7
  terminal::ResetRenderer(ColourDepth::TrueColour, 4, 1, {false, false}, {false, false, false});
  auto ice = testing_terminal::OpenEmulator(4, 1);
  testing_terminal::FeedEmulator(*ice, Render(grid, nullptr, true));
  VTermScreenCell cell = testing_terminal::ReadCell(*ice, 0, 0);
  vterm_screen_convert_color_to_rgb(ice->Screen, &cell.bg);
  EXPECT_EQ(cell.attrs.blink, 0u);
  EXPECT_EQ(cell.bg.rgb.blue, 0xFF) << "bright blue";
  EXPECT_EQ(cell.bg.rgb.red, 0x55);

  terminal::ResetRenderer(ColourDepth::TrueColour, 4, 1, {false, false}, {false, false, false});
  auto blink = testing_terminal::OpenEmulator(4, 1);
  testing_terminal::FeedEmulator(*blink, Render(grid));
  cell = testing_terminal::ReadCell(*blink, 0, 0);
  vterm_screen_convert_color_to_rgb(blink->Screen, &cell.bg);
  EXPECT_EQ(cell.attrs.blink, 1u);
  EXPECT_EQ(cell.bg.rgb.blue, 0xAA) << "blue";
}

}  // namespace

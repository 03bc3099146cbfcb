// Rows of art of any width as picture lines, fed into libvterm: in the VGA's
// colours the same bytes as a screen's picture, in a file's own palette its
// exact colours at 24-bit and its nearest entries at 256, iCE and blink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcscreen/cell_store.h"
#include "pcscreen/cp437.h"
#include "pcscreen/pc_display.h"
#include "terminal/renderer.h"
#include "tests/support/emulator.h"

namespace {

using terminal::ColourDepth;
using testing_terminal::CheckTerminalBytes;
using testing_terminal::FeedEmulator;
using testing_terminal::OpenEmulator;
using testing_terminal::ReadCell;

constexpr ColourDepth kAllDepths[] = {ColourDepth::Monochrome, ColourDepth::Ansi16, ColourDepth::Colour256,
                                      ColourDepth::TrueColour};

// Renders row `cells` (width cells) with RenderPictureRow.
std::string RenderRow(const std::vector<uint8_t>& cells, ColourDepth depth, bool isIce, const pcscreen::Rgb* palette,
                      bool isFirstRow = true) {
  // A cell is two bytes, character then attribute, so the width is half the size of `cells`. The
  // buffer allows the per-cell bound for each cell and a little more for the row itself.
  std::vector<char> out(cells.size() / 2 * terminal::kPictureRowCellBytes + 16);
  const size_t length = terminal::RenderPictureRow(cells.data(), static_cast<int>(cells.size() / 2), depth, isIce,
                                                   palette, isFirstRow, out.data(), out.size());
  // A refused buffer has length 0 and so becomes an empty string, which is why tests check that
  // the row is not empty before looking into it.
  return std::string(out.data(), length);
}

// Every attribute over 256 cells, with letters.
std::vector<uint8_t> EveryAttribute() {
  // The column equals the attribute, so a test can work out what a column must show: column 200
  // holds attribute 200 and the letter 'S', as 200 % 26 is 18.
  std::vector<uint8_t> cells;
  for (int attribute = 0; attribute < 256; ++attribute) {
    cells.push_back(static_cast<uint8_t>('A' + attribute % 26));
    cells.push_back(static_cast<uint8_t>(attribute));
  }
  return cells;
}

// A palette none of whose colours is the VGA's.
std::vector<pcscreen::Rgb> OwnPalette() {
  std::vector<pcscreen::Rgb> palette;
  for (int i = 0; i < 16; ++i) {
    // Every channel stays within a byte for all 16 entries: red runs from 4 to 244, green from 200
    // down to 35, blue from 60 to 105. Entry 1 is {20, 189, 63}.
    palette.push_back({static_cast<uint8_t>(i * 16 + 4), static_cast<uint8_t>(200 - i * 11), static_cast<uint8_t>(i * 3 + 60)});
  }
  return palette;
}

TEST(PictureRow, WithoutAPaletteTheSameAsAScreensPicture) {
  std::vector<uint8_t> screen(pcscreen::kScreenBytes);
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    // The factors 7 and 37 are odd, so any 256 cells in a row hold every character code once and
    // every attribute once.
    screen[i * 2] = static_cast<uint8_t>(i * 7);
    screen[i * 2 + 1] = static_cast<uint8_t>(i * 37);
  }
  for (ColourDepth depth : kAllDepths) {
    for (bool isIce : {false, true}) {
      std::vector<char> out(terminal::kFrameCapacity);
      const std::string picture(out.data(), terminal::RenderIcePicture(screen.data(), depth, isIce, out.data(), out.size()));
      std::string rows;
      for (int row = 0; row < 25; ++row) {
        const auto first = screen.begin() + row * pcscreen::kRowBytes;
        // A null palette selects the VGA's colours. Only row 0 is marked as the first, so that the
        // joined rows form one picture and can be compared with it byte for byte.
        rows += RenderRow(std::vector<uint8_t>(first, first + pcscreen::kRowBytes), depth, isIce, nullptr, row == 0);
      }
      EXPECT_EQ(rows, picture) << static_cast<int>(depth) << (isIce ? " ice" : "");
    }
  }
}

TEST(PictureRow, OwnPaletteAt24BitIsExact) {
  const std::vector<pcscreen::Rgb> palette = OwnPalette();
  for (bool isIce : {false, true}) {
    SCOPED_TRACE(isIce ? "iCE" : "blink");
    const std::vector<uint8_t> cells = EveryAttribute();
    const std::string row = RenderRow(cells, ColourDepth::TrueColour, isIce, palette.data());
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(CheckTerminalBytes(row, true), "");
    // Blink goes in an SGR of its own, never beside an extended colour.
    EXPECT_EQ(row.find(";5m"), std::string::npos);
    // Looks for SGR 5 directly behind another SGR. It must be there when the top attribute bit
    // means blink, and must be absent under iCE, where that bit belongs to the background.
    EXPECT_EQ(row.find("m\x1b[5m") != std::string::npos, !isIce);
    // The second line gives the row's closing line feed somewhere to go. With one line only, the
    // emulator would scroll the row away before it is read.
    auto emulator = OpenEmulator(256, 2);
    FeedEmulator(*emulator, row);
    for (int attribute = 0; attribute < 256; ++attribute) {
      SCOPED_TRACE(attribute);
      const VTermScreenCell cell = ReadCell(*emulator, attribute, 0);
      ASSERT_EQ(cell.chars[0], static_cast<uint32_t>('A' + attribute % 26));
      ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg));
      ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.bg));
      const pcscreen::Rgb& foreground = palette[attribute & 0x0F];
      // Under iCE all four high bits choose the background, otherwise bit 7 is blink and three
      // remain. Attribute 0x9E has foreground 14 in both modes, but background 9 with iCE and 1
      // without.
      const pcscreen::Rgb& background = palette[isIce ? attribute >> 4 : (attribute >> 4) & 7];
      EXPECT_EQ(cell.fg.rgb.red, foreground.Red);
      EXPECT_EQ(cell.fg.rgb.green, foreground.Green);
      EXPECT_EQ(cell.fg.rgb.blue, foreground.Blue);
      EXPECT_EQ(cell.bg.rgb.red, background.Red);
      EXPECT_EQ(cell.bg.rgb.green, background.Green);
      EXPECT_EQ(cell.bg.rgb.blue, background.Blue);
      EXPECT_EQ(cell.attrs.blink != 0, !isIce && attribute >= 0x80);
    }
  }
}

TEST(PictureRow, OwnPaletteAt256IsTheNearestEntries) {
  // The nearest entries of the VGA's own colours are the ones its table gives.
  for (const pcscreen::VgaColour& colour : pcscreen::kVgaColours) {
    EXPECT_EQ(terminal::FindNearestXterm256(colour.Exact), colour.Xterm256) << colour.Name;
  }
  // Black must be 16, the cube's own black, not entry 0: the first 16 entries are left out because
  // terminals let users change them.
  EXPECT_EQ(terminal::FindNearestXterm256({0, 0, 0}), 16);
  // The cube's last entry: 16 + 36 * 5 + 6 * 5 + 5 = 231.
  EXPECT_EQ(terminal::FindNearestXterm256({255, 255, 255}), 231);
  // The ramp holds 8 + 10 * (index - 232), which is exactly 128 at 244.
  EXPECT_EQ(terminal::FindNearestXterm256({128, 128, 128}), 244);  // grey 128 of the ramp
  // The cube's levels are 0, 95, 135, 175, 215 and 255, so these channels are steps 1, 2 and 4,
  // giving 36 * 1 + 6 * 2 + 4 above 16, which is 68.
  EXPECT_EQ(terminal::FindNearestXterm256({95, 135, 215}), 16 + 36 + 12 + 4);
  const std::vector<pcscreen::Rgb> palette = OwnPalette();
  // iCE is on so that the backgrounds reach all 16 palette entries, which is why the check below
  // uses attribute >> 4 without a mask.
  const std::string row = RenderRow(EveryAttribute(), ColourDepth::Colour256, true, palette.data());
  auto emulator = OpenEmulator(256, 2);
  FeedEmulator(*emulator, row);
  for (int attribute = 0; attribute < 256; ++attribute) {
    const VTermScreenCell cell = ReadCell(*emulator, attribute, 0);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
    EXPECT_EQ(cell.fg.indexed.idx, terminal::FindNearestXterm256(palette[attribute & 0x0F])) << attribute;
    EXPECT_EQ(cell.bg.indexed.idx, terminal::FindNearestXterm256(palette[attribute >> 4])) << attribute;
  }
  // At 16 colours and in monochrome a palette cannot show: the VGA's colours as for a screen.
  for (ColourDepth depth : {ColourDepth::Ansi16, ColourDepth::Monochrome}) {
    EXPECT_EQ(RenderRow(EveryAttribute(), depth, true, palette.data()), RenderRow(EveryAttribute(), depth, true, nullptr));
  }
}

TEST(PictureRow, WideRowsAndTooSmallBuffers) {
  std::vector<uint8_t> cells;
  for (int column = 0; column < 1000; ++column) {
    cells.push_back(static_cast<uint8_t>(column % 256));
    // The product wraps to a byte, so attributes change with every column and blink turns up too:
    // column 20 gives 260, stored as 4.
    cells.push_back(static_cast<uint8_t>(column * 13));
  }
  const std::vector<pcscreen::Rgb> palette = OwnPalette();
  for (ColourDepth depth : kAllDepths) {
    const std::string row = RenderRow(cells, depth, false, palette.data());
    // Has to stop the test here, since the substr below would throw on an empty row.
    ASSERT_FALSE(row.empty()) << static_cast<int>(depth);
    EXPECT_EQ(CheckTerminalBytes(row, true), "");
    // The last five bytes are the four of the reset and the line feed, so no colour runs on into
    // the next line.
    EXPECT_EQ(row.substr(row.size() - 5), "\x1b[0m\n");
    auto emulator = OpenEmulator(1000, 2);
    FeedEmulator(*emulator, row);
    // Monochrome shows a blank for the attributes the adapter hides.
    for (int column = 0; column < 1000 && depth != ColourDepth::Monochrome; column += 97) {
      // Steps of 97 sample 11 columns, the last being 970, with codes from all over the table:
      // column 291 holds code 35.
      EXPECT_EQ(ReadCell(*emulator, column, 0).chars[0], static_cast<uint32_t>(pcscreen::GlyphOf(static_cast<uint8_t>(column % 256))))
          << column;
    }
  }
  char tiny[32];
  // A thousand cells cannot fit in 32 bytes. The result must be 0, not the length of a row cut
  // short, which could end in the middle of a sequence.
  EXPECT_EQ(terminal::RenderPictureRow(cells.data(), 1000, ColourDepth::TrueColour, false, palette.data(), true, tiny,
                                       sizeof tiny),
            0u);
}

}  // namespace

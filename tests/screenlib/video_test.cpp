// The display side of the library: colour or monochrome, attribute folding,
// painting full screens and blocks.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "pcscreen/cell_store.h"
#include "screen_test_util.h"

namespace {

using namespace screentest;
using screenlib::AttrPlane;
using screenlib::BlockGeometry;
using screenlib::CharPlane;

// Only the low byte counts: 0x0107 and 0xFF07 are monochrome, while 0x0701, with its 7 in the high
// byte, is colour.
TEST(InitVideo, ModeLowByteSevenIsMonochrome) {
  struct Case { uint16_t mode; bool isColour; uint16_t segment; };
  const Case cases[] = {
      {0x0007, false, 0xB000}, {0x0107, false, 0xB000}, {0xFF07, false, 0xB000},
      {0x0003, true, 0xB800},  {0x0000, true, 0xB800},  {0x0002, true, 0xB800},
      {0x0701, true, 0xB800},  {0x0013, true, 0xB800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ResetAll(c.mode);
    EXPECT_EQ(screenlib::IsColour(), c.isColour);
    EXPECT_EQ(screenlib::VideoSegment(), c.segment);
  }
}

// In these rows a foreground of 0 gives reverse video, 0x70; otherwise the foreground becomes 7,
// or F when its intensity bit is set, and the background survives only if it was 7. So 0x9E keeps
// blink, loses background 1 and turns E into F: 0x8F.
TEST(MapMonoAttribute, FoldingTable) {
  ResetAll(pcscreen::kMonoTextMode);
  const uint8_t table[][2] = {
      {0x07, 0x07}, {0x01, 0x07}, {0x17, 0x07}, {0x08, 0x0F}, {0x1F, 0x0F}, {0x4E, 0x0F},
      {0x6F, 0x0F}, {0x00, 0x70}, {0x10, 0x70}, {0x60, 0x70}, {0x70, 0x70}, {0x71, 0x77},
      {0x78, 0x7F}, {0x80, 0xF0}, {0x9E, 0x8F}, {0xF4, 0xF7},
  };
  for (const auto& row : table) {
    uint8_t attribute = row[0];
    screenlib::MapMonoAttribute(attribute);
    // Without the conversion to int the stream would print the byte as a character.
    EXPECT_EQ(attribute, row[1]) << "attribute in " << int(row[0]);
  }
}

TEST(MapMonoAttribute, EveryFoldingIsOneOfTenValues) {
  ResetAll(pcscreen::kMonoTextMode);
  // Five values, 0x07, 0x0F, 0x70, 0x77 and 0x7F, each with and without the blink bit 0x80.
  const std::set<int> allowed = {0x07, 0x0F, 0x70, 0x77, 0x7F, 0x87, 0x8F, 0xF0, 0xF7, 0xFF};
  for (int a = 0; a < 256; ++a) {
    uint8_t attribute = static_cast<uint8_t>(a);
    screenlib::MapMonoAttribute(attribute);
    EXPECT_TRUE(allowed.count(attribute)) << a;
    EXPECT_EQ(attribute & 0x80, a & 0x80) << "blink passes through for " << a;
  }
}

// In colour the call must be an identity, since the same function is used in both modes.
TEST(MapMonoAttribute, ColourLeavesEveryValue) {
  ResetAll(pcscreen::kColourTextMode);
  for (int a = 0; a < 256; ++a) {
    uint8_t attribute = static_cast<uint8_t>(a);
    screenlib::MapMonoAttribute(attribute);
    EXPECT_EQ(attribute, a);
  }
}

// Fills the planes with distinct values: character i % 251 + 1, attribute i % 241 + 2.
void FillPlanes() {
  // Plane cells count from 1, so index 0 is left alone. The pair of values would repeat only after
  // 251 x 241 cells, far more than 2000, so a cell taken from the wrong place is noticed.
  for (int i = 1; i <= pcscreen::kScreenCells; ++i) {
    CharPlane[i] = static_cast<uint8_t>(i % 251 + 1);
    AttrPlane[i] = static_cast<uint8_t>(i % 241 + 2);
  }
}

// Plane cell n lands at byte (n - 1) * 2, its attribute one byte later. Cell 81 is the first of
// the second row, at byte 160, and cell 2000 the last, at byte 3998.
TEST(ShowFullScreen, PaintsPlaneCellsRowByRow) {
  ResetAll();
  FillPlanes();
  screenlib::ShowFullScreen();
  const uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  EXPECT_EQ(cells[3998], CharPlane[2000]);
  EXPECT_EQ(cells[3999], AttrPlane[2000]);
  EXPECT_EQ(cells[160], CharPlane[81]);
  EXPECT_EQ(cells[161], AttrPlane[81]);
  EXPECT_EQ(cells[0], CharPlane[1]);
}

struct BlockCase {
  const char* name;
  pcscreen::CellRect placement;
  // painted cells as {row, column, plane index}
  std::vector<std::array<int, 3>> painted;
};

// The plane index advances for clipped cells as well. With width 3 at column 78, cell 3 would fall
// in column 80 and is dropped, and the next row still starts with cell 4.
TEST(ShowBlock, PaintsOnlyItsRectangle) {
  const BlockCase cases[] = {
      {"2x2 at row 5 column 10", {.Width = 2, .Left = 10, .Height = 2, .Top = 5},
       {{5, 10, 1}, {5, 11, 2}, {6, 10, 3}, {6, 11, 4}}},
      {"1x1 at the last cell", {.Width = 1, .Left = 79, .Height = 1, .Top = 24}, {{24, 79, 1}}},
      {"width 0 at column 0", {.Width = 0, .Left = 0, .Height = 3, .Top = 2}, {}},
      {"width 0 at column 5", {.Width = 0, .Left = 5, .Height = 3, .Top = 2}, {}},
      {"height 0 at row 0", {.Width = 4, .Left = 3, .Height = 0, .Top = 0}, {}},
      {"height 0 at row 7", {.Width = 4, .Left = 3, .Height = 0, .Top = 7}, {}},
      // Clipped at the right edge: no wrap onto the next row, index keeps counting.
      {"3x2 over the right edge", {.Width = 3, .Left = 78, .Height = 2, .Top = 0},
       {{0, 78, 1}, {0, 79, 2}, {1, 78, 4}, {1, 79, 5}}},
      // Clipped at the bottom: nothing past row 24.
      {"2x3 over the bottom", {.Width = 2, .Left = 0, .Height = 3, .Top = 23},
       {{23, 0, 1}, {23, 1, 2}, {24, 0, 3}, {24, 1, 4}}},
      {"wholly off to the right", {.Width = 5, .Left = 80, .Height = 1, .Top = 0}, {}},
      {"wholly below", {.Width = 1, .Left = 0, .Height = 1, .Top = 25}, {}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    FillPlanes();
    // ShowBlock takes its placement from this shared variable, so it is set after the reset and
    // before the call.
    BlockGeometry = c.placement;
    const std::vector<uint8_t> before = Screen();
    screenlib::ShowBlock();
    // Built from the earlier screen, so a cell painted outside the listed ones fails the
    // comparison.
    std::vector<uint8_t> expected = before;
    for (const auto& [row, column, index] : c.painted) {
      expected[row * pcscreen::kRowBytes + column * 2] = CharPlane[index];
      expected[row * pcscreen::kRowBytes + column * 2 + 1] = AttrPlane[index];
    }
    EXPECT_EQ(Screen(), expected);
  }
}

TEST(ShowBlock, NeverReadsPastThePlanes) {
  // 80 x 25 = 2000 cells exactly fills the screen; 255 x 255 would read far past.
  ResetAll();
  FillPlanes();
  BlockGeometry = {.Width = 80, .Left = 0, .Height = 25, .Top = 0};
  screenlib::ShowBlock();
  EXPECT_EQ(AttrAt(24, 79), AttrPlane[2000]);

  ResetAll();
  FillPlanes();
  // The block asks for 65025 cells while the planes hold 2000, so clipping to the screen is not
  // enough: rows 8 to 24 are on the screen but have no plane cells.
  BlockGeometry = {.Width = 255, .Left = 0, .Height = 255, .Top = 0};
  screenlib::ShowBlock();  // sanitizers catch a read past cell 2000
  // Rows 0-6 take cells 1-1785 (7 * 255); row 7's first 80 columns would be 1786-1865.
  EXPECT_EQ(CharAt(7, 0), CharPlane[7 * 255 + 1]);
  // Row 8 starts at cell 2041: past the planes, so it stays blank.
  EXPECT_EQ(CharAt(8, 0), ' ');
}

}  // namespace

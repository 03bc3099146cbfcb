// The look decided once: what the file says against what the command asks,
// as a table of cases, and cells drawn under a look as RGB colours with
// their palette entries.
#include "art/canvas_look.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The set-up functions and the tests write to this one canvas, so a test calls StartCanvas before
// it sets anything, and one case's changes do not reach the next.
art::Canvas Canvas;  // 20 MB: static

constexpr pcscreen::Rgb kOwnRed = {0x81, 0x04, 0x08};  // an XBin palette's colour 4, unlike the VGA's

// A canvas of `kind` in the VGA's font and palette, then what the case changes.
void StartCanvas(art::FileKind kind) {
  art::StartCanvas(Canvas, kind);
  Canvas.Width = 2;
  Canvas.Height = 1;
}

// One row of the table: SetUp changes the canvas after StartCanvas, Request is resolved against
// it, and the fields from Face on are what the look must hold.
struct LookCase {
  const char* Name;
  void (*SetUp)();  // what the file says
  art::LookRequest Request;
  art::FontFace Face;
  int CellWidth;
  int CellHeight;
  int GlyphCount;
  bool IsNinePixel;
  bool IsIce;
  bool HasOwnPalette;
};

// Requests point at these through Font, so they stand at namespace scope and outlive the table's
// use. A request without Font keeps the file's font.
const art::FontChoice kEga9 = {art::FontFace::Ega, true};
const art::FontChoice kCga8 = {art::FontFace::Cga, false};

void SetNothing() {}
void SetIce() { Canvas.IsIce = true; }
void SetNinePixelEga() {
  Canvas.Font.Face = art::FontFace::Ega;
  Canvas.Font.IsNinePixel = true;
}
// 12 rows and 512 glyphs differ from the VGA font's 16 and 256, so a size taken from the wrong
// font shows in the look.
void SetOwnFontAndPalette() {
  Canvas.Font.Face = art::FontFace::Own;
  Canvas.Font.GlyphHeight = 12;
  Canvas.Font.GlyphCount = 512;
  Canvas.HasOwnPalette = true;
  Canvas.Palette[4] = kOwnRed;
  Canvas.IsIce = true;
}

// SetNinePixelEga gives cells of 8 + 1 by 14, but --font with kCga8 replaces face and width
// together: 8 x 8. A font choice leaves palette and iCE alone. Monochrome drops both and sets 9 x
// 14 with 256 glyphs, while Face still says what the canvas says, Own in the last row.
const LookCase kLookCases[] = {
    {"the VGA's by default", SetNothing, {}, art::FontFace::Vga, 8, 16, 256, false, false, false},
    {"iCE from the file", SetIce, {}, art::FontFace::Vga, 8, 16, 256, false, true, false},
    {"--ice over a file without", SetNothing, {.IsIceForced = true}, art::FontFace::Vga, 8, 16, 256, false, true, false},
    {"--blink over the file's iCE", SetIce, {.IsBlinkForced = true}, art::FontFace::Vga, 8, 16, 256, false, false,
     false},
    {"--mono: the adapter's 9 x 14, no iCE", SetIce, {.IsMonochrome = true}, art::FontFace::Vga, 9, 14, 256, false,
     false, false},
    {"SAUCE's EGA font, nine pixels wide", SetNinePixelEga, {}, art::FontFace::Ega, 9, 14, 256, true, false, false},
    {"--font over the file's nine pixels", SetNinePixelEga, {.Font = &kCga8}, art::FontFace::Cga, 8, 8, 256, false,
     false, false},
    {"--font ega9", SetNothing, {.Font = &kEga9}, art::FontFace::Ega, 9, 14, 256, true, false, false},
    {"an XBin's own font, palette and iCE", SetOwnFontAndPalette, {}, art::FontFace::Own, 8, 12, 512, false, true,
     true},
    {"--font over an XBin's own font keeps its palette", SetOwnFontAndPalette, {.Font = &kCga8}, art::FontFace::Cga,
     8, 8, 256, false, true, true},
    {"--mono over an XBin: the adapter's font and the VGA's greys", SetOwnFontAndPalette, {.IsMonochrome = true},
     art::FontFace::Own, 9, 14, 256, false, false, false},
};

TEST(CanvasLook, DecidedFromTheFileAndTheCommand) {
  for (const LookCase& c : kLookCases) {
    SCOPED_TRACE(c.Name);
    StartCanvas(art::FileKind::XBin);
    c.SetUp();
    const art::CanvasLook look = art::ResolveLook(Canvas, c.Request);
    EXPECT_EQ(look.Face, c.Face);
    EXPECT_EQ(look.IsMonochrome, c.Request.IsMonochrome);
    EXPECT_EQ(look.CellWidth, c.CellWidth);
    EXPECT_EQ(look.CellHeight, c.CellHeight);
    EXPECT_EQ(look.GlyphCount, c.GlyphCount);
    EXPECT_EQ(look.IsNinePixel, c.IsNinePixel);
    EXPECT_EQ(look.IsIce, c.IsIce);
    EXPECT_EQ(look.HasOwnPalette, c.HasOwnPalette);
    // Entry 4 is enough to tell the palettes apart, since it is the one SetOwnFontAndPalette
    // changes.
    const pcscreen::Rgb expected = c.HasOwnPalette ? kOwnRed : pcscreen::kVgaColours[4].Exact;
    EXPECT_EQ(std::memcmp(&look.Palette[4], &expected, sizeof expected), 0);
  }
}

struct CellCase {
  const char* Name;
  bool IsIce;
  bool IsMonochrome;
  uint8_t Attribute;
  bool IsBlinkOn;
  uint8_t Foreground;  // palette entries
  uint8_t Background;
  bool IsUnderlined;
  bool IsBlinking;
};

// 0x9E is foreground 14, background 1 in bits 4 to 6, and bit 7. Bit 7 blinks, so the hidden phase
// draws 1 on 1; under iCE it adds 8 to the background, giving 9 and no blinking. Monochrome gives
// attributes other meanings: 0x01 is 7 on 0 underlined, 0x70 is 0 on 7.
const CellCase kCellCases[] = {
    {"grey on black", false, false, 0x07, true, 7, 0, false, false},
    {"red on blue", false, false, 0x14, true, 4, 1, false, false},
    {"blinking, shown phase", false, false, 0x9E, true, 14, 1, false, true},
    {"blinking, hidden phase: the background", false, false, 0x9E, false, 1, 1, false, true},
    {"iCE: bit 7 a bright background", true, false, 0x9E, false, 14, 9, false, false},
    {"monochrome underline", false, true, 0x01, true, 7, 0, true, false},
    {"monochrome bright", false, true, 0x0F, true, 15, 0, false, false},
    {"monochrome reverse", false, true, 0x70, true, 0, 7, false, false},
    {"monochrome blank", false, true, 0x00, true, 0, 0, false, false},
    {"monochrome blinking, hidden phase", false, true, 0x87, false, 0, 0, false, true},
};

TEST(CanvasLook, CellsAsTheirPaletteEntriesAndRgb) {
  StartCanvas(art::FileKind::XBin);
  Canvas.HasOwnPalette = true;
  for (int colour = 0; colour < 16; ++colour) {
    // Red and green both follow the entry's number, entry 14 being {224, 14, 0x42}, so a colour
    // fetched from another entry cannot match.
    Canvas.Palette[colour] = {static_cast<uint8_t>(colour * 16), static_cast<uint8_t>(colour), 0x42};
  }
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(c.Name);
    // Written for each case, as the canvas is started once, before its palette is filled; starting
    // it again here would lose that palette.
    Canvas.IsIce = c.IsIce;
    const art::CanvasLook look = art::ResolveLook(Canvas, {.IsMonochrome = c.IsMonochrome});
    const art::DrawnCell cell = art::DrawCell(look, 'A', c.Attribute, c.IsBlinkOn);
    EXPECT_EQ(cell.Glyph, 'A');
    EXPECT_EQ(cell.Foreground.Index, c.Foreground);
    EXPECT_EQ(cell.Background.Index, c.Background);
    EXPECT_EQ(cell.IsUnderlined, c.IsUnderlined);
    EXPECT_EQ(cell.IsBlinking, c.IsBlinking);
    // The RGB is the look's palette entry: the file's own in colour, the VGA's greys in monochrome.
    const pcscreen::Rgb& foreground = c.IsMonochrome ? pcscreen::kVgaColours[c.Foreground].Exact
                                                     : Canvas.Palette[c.Foreground];
    EXPECT_EQ(std::memcmp(&cell.Foreground.Rgb, &foreground, sizeof foreground), 0);
    const pcscreen::Rgb& background = c.IsMonochrome ? pcscreen::kVgaColours[c.Background].Exact
                                                     : Canvas.Palette[c.Background];
    EXPECT_EQ(std::memcmp(&cell.Background.Rgb, &background, sizeof background), 0);
  }
}

// The answer depends on the look as well as the cells: 0x87 has bit 7 set and blinks, but with iCE
// forced the same bit belongs to the background.
TEST(CanvasLook, BlinkingCellsOnlyWithoutIce) {
  StartCanvas(art::FileKind::BinaryText);
  Canvas.Cells[0] = 'A';
  Canvas.Cells[1] = 0x07;
  Canvas.Cells[2] = 'B';
  Canvas.Cells[3] = 0x87;
  EXPECT_TRUE(art::HasBlinkingCells(Canvas, art::ResolveLook(Canvas, {})));
  EXPECT_FALSE(art::HasBlinkingCells(Canvas, art::ResolveLook(Canvas, {.IsIceForced = true})));
  Canvas.Cells[3] = 0x07;
  EXPECT_FALSE(art::HasBlinkingCells(Canvas, art::ResolveLook(Canvas, {})));
}

}  // namespace

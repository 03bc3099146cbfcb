// The 80 x 25 text screen drawn as the display draws it: every cell's glyph
// from a PC font, in the VGA's sixteen colours or as the monochrome adapter
// shows its attributes, in one phase of the blink.
#pragma once

#include <cstdint>

#include "console/cell_store.h"
#include "tools/authoring/font_raster.h"

namespace authoring {

struct PaletteRgb {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
};

// The VGA's colours, indexed by the attribute's colour number; the pixels
// of ScreenPixels are indices into it.
constexpr PaletteRgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
};

// The monochrome adapter's three levels, as indices of the same palette.
constexpr uint8_t kMdaBlack = 0;    // 00 00 00
constexpr uint8_t kMdaNormal = 7;   // AA AA AA
constexpr uint8_t kMdaBright = 15;  // FF FF FF

constexpr int kMaxScreenWidth = console::kScreenColumns * kMaxGlyphWidth;   // 720
constexpr int kMaxScreenHeight = console::kScreenRows * kMaxGlyphHeight;    // 400

struct ScreenPixels {
  int Width;   // 80 cells of the font's width
  int Height;  // 25 cells of the font's height
  uint8_t Pixels[kMaxScreenHeight][kMaxScreenWidth];  // palette indices, [y][x]
};

// Draws the 4000 bytes of `cells` (character, attribute) with `font`. In
// colour, foreground on background with bit 7 as blink, or with `isIce` as
// the bright background of iCE colours; with `isMonochrome`, as the
// monochrome adapter: underline, bright, reverse and invisible. Blinking
// cells show their foreground when `isBlinkOn` and only their background when not.
void DrawScreenPixels(const uint8_t* cells, const CellFont& font, bool isMonochrome, bool isIce, bool isBlinkOn,
                      ScreenPixels& pixels);

}  // namespace authoring

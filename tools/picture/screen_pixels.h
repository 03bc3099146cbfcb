// The 80 x 25 text screen drawn as the display draws it: every cell's glyph
// from a PC font, in the VGA's sixteen colours or as the monochrome adapter
// shows its attributes, in one phase of the blink.
#pragma once

#include <cstdint>

#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"
#include "tools/picture/font_raster.h"

namespace picture {

constexpr int kMaxScreenWidth = pcscreen::kScreenColumns * kMaxGlyphWidth;   // 720
constexpr int kMaxScreenHeight = pcscreen::kScreenRows * kMaxGlyphHeight;    // 400

struct ScreenPixels {
  int Width;   // 80 cells of the font's width
  int Height;  // 25 cells of the font's height
  uint8_t Pixels[kMaxScreenHeight][kMaxScreenWidth];  // colours of pcscreen::kVgaColours, [y][x]
};

// Draws the 4000 bytes of `cells` (character, attribute) with `font`. In
// colour, foreground on background with bit 7 as blink, or with `isIce` as
// the bright background of iCE colours; with `isMonochrome`, as the
// monochrome adapter: underline, bright, reverse and invisible. Blinking
// cells show their foreground when `isBlinkOn` and only their background when not.
void DrawScreenPixels(const uint8_t* cells, const CellFont& font, bool isMonochrome, bool isIce, bool isBlinkOn,
                      ScreenPixels& pixels);

}  // namespace picture

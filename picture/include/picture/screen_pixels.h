// Text cells drawn as pixels, as the display draws them: a window of rows of
// any canvas (an 80 x 25 screen or art up to 1000 x 10000 cells), every
// cell's glyph from its font and its colours as its look draws them, in one
// phase of the blink. A picture is made one pixel row at a time, so that no picture needs
// room for all its pixels at once: a tall piece at 9 x 16 is 9000 x 160000.
#pragma once

#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "picture/font_raster.h"

namespace picture {

constexpr int kMaxPictureWidth = art::kMaxColumns * kMaxGlyphWidth;  // 9000

// What a picture shows: rows FirstRow to FirstRow + RowCount - 1 of the
// canvas, all its columns, in its look, with the look's font rasterised.
struct CanvasPicture {
  const art::Canvas* Canvas;
  const CellFont* Font;  // the look's font (LoadLookFont)
  art::CanvasLook Look;
  int FirstRow;  // 0-based
  int RowCount;  // at least 1; FirstRow + RowCount at most the canvas's height
};

// The picture's size in pixels.
inline int PictureWidth(const CanvasPicture& picture) { return picture.Canvas->Width * picture.Font->Width; }
inline int PictureHeight(const CanvasPicture& picture) { return picture.RowCount * picture.Font->Height; }

// Draws pixel row `y` (0-based, below the window's top) of the picture into
// `pixels`: PictureWidth bytes, each a colour's entry in the look's palette. Blinking
// cells show their foreground when `isBlinkOn` and only their background when not.
void DrawPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* pixels);

// Draws pixel row `y` as DrawPixelRow does, packed two pixels a byte (the
// left one in the high four bits), as a 4-bit PNG row holds them:
// (PictureWidth + 1) / 2 bytes.
void DrawPackedPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* packed);

}  // namespace picture

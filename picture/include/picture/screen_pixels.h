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
// canvas, all its columns, in its look, with the look's font rasterised; with
// IsDosAspect, stretched as a 4:3 monitor showed text mode (DosStretchedHeight).
struct CanvasPicture {
  const art::Canvas* Canvas;
  const CellFont* Font;  // the look's font (LoadLookFont)
  art::CanvasLook Look;
  int FirstRow;  // 0-based
  int RowCount;  // at least 1; FirstRow + RowCount at most the canvas's height
  bool IsDosAspect;
};

// The picture's size in pixels, unstretched.
inline int PictureWidth(const CanvasPicture& picture) { return picture.Canvas->Width * picture.Font->Width; }
inline int PictureHeight(const CanvasPicture& picture) { return picture.RowCount * picture.Font->Height; }

// How much taller a 4:3 monitor showed text mode's 400 lines: on a screen
// 720 pixels wide (nine-pixel cells) 540 / 400, on one 640 wide 480 / 400.
struct AspectStretch {
  int Numerator;
  int Denominator;
};
constexpr AspectStretch kNinePixelStretch = {27, 20};  // 1.35
constexpr AspectStretch kEightPixelStretch = {6, 5};   // 1.2

// The stretch of cells `cellWidth` pixels wide: 1 / 1 unless `isDosAspect`.
AspectStretch FindAspectStretch(int cellWidth, bool isDosAspect);

// The stretch of `picture`: 1 / 1 without IsDosAspect.
AspectStretch FindAspectStretch(const CanvasPicture& picture);

// `rows` pixel rows stretched, rounded to the nearest row.
int StretchPixelRows(int rows, AspectStretch stretch);

// The height of `picture` as it is written: PictureHeight stretched.
int DosStretchedHeight(const CanvasPicture& picture);

// The pixel row of the unstretched picture that written row `row` repeats:
// row * Denominator / Numerator, a fixed pattern (with 6 / 5, one row in
// five is drawn twice), so the picture stays sharp and the same every time.
int FindSourcePixelRow(const CanvasPicture& picture, int row);

// Draws pixel row `y` (0-based, below the window's top) of the picture into
// `pixels`: PictureWidth bytes, each a colour's entry in the look's palette. Blinking
// cells show their foreground when `isBlinkOn` and only their background when not.
void DrawPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* pixels);

// (A cell's colour of its own, which no palette entry holds, is drawn by
// DrawPixelRow and DrawPackedPixelRow as its nearest: the attribute's entry.)
//
// Draws pixel row `y` as DrawPixelRow does, each pixel its colour as three
// bytes, red, green and blue: for a picture whose cells have colours of their
// own (art::HasOwnColours), which no palette of sixteen holds.
void DrawRgbPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* rgb);

// Draws pixel row `y` as DrawPixelRow does, packed two pixels a byte (the
// left one in the high four bits), as a 4-bit PNG row holds them:
// (PictureWidth + 1) / 2 bytes.
void DrawPackedPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* packed);

}  // namespace picture

// The picture as pixels where the terminal can show them: the way chosen
// once at the start, the whole-number scale at which the open canvas fits
// the terminal, and the image of the rows shown, placed over the blank cells
// of the picture's rows. Keys, the status line, the list and the panels
// stay cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "pager/pager.h"
#include "terminal/graphics_query.h"

namespace pager {

// How the open canvas shows: as pixels, at a scale, so many canvas rows at a
// time; or, when not IsShown, as cells.
struct PixelView {
  bool IsShown;
  int Scale;
  int ViewRows;  // canvas rows that fit above the status line
};

// Sets the way pictures go out for this run and the terminal's cell in
// pixels; `drawing` null (or GraphicsWay::Cells) keeps every picture cells.
void StartPixels(terminal::GraphicsWay way, terminal::CellPixels cell, const PixelDrawing* drawing);

// The way set at the start.
terminal::GraphicsWay PixelWay();

// Makes ready to draw `canvas`, just opened, in `look` (null: none can show).
void PreparePixelCanvas(const art::Canvas* canvas, const art::CanvasLook& look);

// How the canvas last prepared shows in a terminal of `columns` x `rows`
// cells: pixels when the way allows, the canvas was prepared, and its whole
// width fits at scale 1 at least with a canvas row above the status line.
// A canvas whose whole height fits gets the largest scale at which all of it
// fits; a taller one the largest at which its width fits. A sixel picture
// is kept within 1000 x 1000 pixels, the most xterm draws by default.
PixelView MeasurePixelView(const art::Canvas& canvas, int columns, int rows);

// Bytes that draw canvas rows `topRow` on (as many as `view` shows) as an
// image at the terminal's top-left corner (`isAtTopLeft`) or at the cursor,
// the cursor and its pen saved and restored around it; 0 when they do not
// fit `capacity`. With kitty the whole picture is sent once and kept, where
// it is no taller than kitty keeps, and each call after places its rows.
size_t FormatPixelPicture(const art::Canvas& canvas, const PixelView& view, int topRow, bool isAtTopLeft, char* out,
                          size_t capacity);

// Forgets any picture the terminal keeps (after a clear of the screen): the next is sent whole.
void ForgetPixelImage();

// Bytes that take the image away where the terminal keeps it apart from
// the cells (kitty); 0 where the cells drawn over it take it away (sixel).
size_t FormatPixelRemoval(char* out, size_t capacity);

// The widest and tallest sixel picture sent: the most xterm draws unless its
// maxGraphicSize resource says otherwise.
constexpr int kMaxSixelSide = 1000;

// The most bytes a picture of the largest terminal takes.
constexpr size_t kPixelPictureCapacity = 24u * 1024 * 1024;

}  // namespace pager

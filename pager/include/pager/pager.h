// The pager: art and screen images read full screen in any terminal, with
// scrolling, SAUCE, and playback at a line speed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "authoring/diagnostic.h"
#include "pcscreen/pc_display.h"
#include "terminal/graphics_query.h"

namespace pager {

constexpr int kMinBaudRate = 300;
constexpr int kMaxBaudRate = 115200;
constexpr int kInterruptExitCode = 130;  // Ctrl-C, as the shell counts a SIGINT

// How a canvas is drawn as pixels, as the png command draws it: handed in by
// the command, since the pictures are drawn by a library beside the pager.
struct PixelLook {
  int CellWidth;  // the font's cell in pixels
  int CellHeight;
  pcscreen::Rgb Palette[16];  // what the indices DrawRow gives stand for
};
struct PixelDrawing {
  // Makes ready to draw `canvas` in `look`, the one its cells are drawn in
  // too (its font rasterised, its colours); false when it cannot be drawn
  // (a font file is missing), and then it shows as cells.
  bool (*Prepare)(const art::Canvas& canvas, const art::CanvasLook& look, PixelLook& pixels);
  // Draws pixel row `y` of the picture of the canvas's rows `firstRow` to
  // `firstRow + rowCount - 1`, as it is written (stretched where the look
  // has DOS's aspect), as palette indices, one byte a pixel.
  void (*DrawRow)(int firstRow, int rowCount, int y, uint8_t* indices);
  // The height in pixel rows, as written, of the picture of `rowCount` canvas rows.
  int (*FindHeight)(int rowCount);
};

struct ViewRequest {
  const char* const* Paths;  // the files, or one folder when IsFolder
  int PathCount;
  bool IsFolder;
  int BaudRate;  // 0: no playback
  const uint8_t* StandardInput;  // the bytes of "-", read before the terminal is taken
  size_t StandardInputLength;
  terminal::GraphicsChoice Graphics;          // --cells, --pixels, or neither
  terminal::GraphicsEnvironment Environment;  // what the choice reads, read once by the caller
  const PixelDrawing* Drawing;                // null: cells only
};

// How the pager ended: the exit code, and what to say on standard error
// when the problem's text is not empty (its file a folder, or null for the
// terminal).
struct ViewEnd {
  int Code;
  authoring::Diagnostic Problem;
};

// Runs the pager on the terminal of the host. The terminal is given back on
// every way out; nothing is written to standard error.
ViewEnd RunPager(const ViewRequest& request);

}  // namespace pager

// A terminal of any size drawn from a grid of cells of the same size: the
// pager's frames. As the screen renderer does, it sends only the cells that
// changed, with repeat and erase where terminfo has them; beside that it can
// move a band of rows with the terminal's own scroll, so that a scroll of a
// few rows costs the new rows only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/renderer.h"

namespace terminal {

// The largest grid drawn; a larger terminal shows it in its top-left corner.
constexpr int kMaxGridColumns = 512;
constexpr int kMaxGridRows = 256;

// Room for a whole grid frame in which every cell changes colour.
constexpr size_t kGridFrameCapacity = static_cast<size_t>(kMaxGridColumns) * kMaxGridRows * 44 + 64 * 1024;

// How a terminal scrolls a band of rows, as its terminfo entry says.
struct ScrollFeatures {
  bool HasScrollRegion;  // csr: CSI top;bottom r
  bool HasScrollCount;   // indn and rin: CSI n S and CSI n T
  bool HasIndex;         // ind and ri: ESC D and ESC M, a row at a time
};

// The cells of one frame: Columns x Rows cells row by row, character then attribute.
struct GridFrame {
  const uint8_t* Cells;
  int Columns;
  int Rows;
  bool IsIce;                 // attribute bit 7 is a bright background, not blink
  const PenPalette* Palette;  // the colours, or null for the VGA's
};

// Rows Top to Bottom (0-based, inclusive) now show what they showed
// Amount rows further down (Amount > 0: the picture moved up) or up (< 0).
struct GridScroll {
  int Top;
  int Bottom;
  int Amount;
};

// Forgets what the terminal shows: the next frame clears it and draws whole.
void ResetGrid(ColourDepth depth, int columns, int rows, TerminalFeatures features, ScrollFeatures scroll);

// Bytes that bring the terminal from the last grid frame to `frame`, whose
// size is the one ResetGrid was given (capped at the maximum); a frame in
// other colours than the last (palette, iCE) is drawn whole. With
// `scroll`, the terminal's scroll is tried too, and the shorter of the two
// ways is sent. The cursor stays hidden. Returns the count written (0 when
// nothing changed, or when `capacity` is too small: then the next frame
// draws whole).
size_t RenderGrid(const GridFrame& frame, const GridScroll* scroll, char* out, size_t capacity);

}  // namespace terminal

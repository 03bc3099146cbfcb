// Whether the terminal can show pixels, asked of the terminal itself: the
// bytes of the query and the way chosen from its answers, which the one
// answer filter (answer_filter.h) takes out of the keys. The answers are read
// through the host seam by its caller (host/terminal_query.h); nothing here
// reads or writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/answer_filter.h"

namespace terminal {

// What the command line asks for: --cells, --pixels, or neither.
enum class GraphicsChoice : uint8_t { Detect, Cells, Pixels };

// How a picture goes out.
enum class GraphicsWay : uint8_t {
  Cells,  // as text cells in the terminal's font, as always
  Sixel,  // the terminal's device attributes include 4
  Kitty,  // the terminal answered the kitty graphics query with OK
};

// What the choice reads from the environment, read once and passed in.
struct GraphicsEnvironment {
  const char* Graphics;  // SCRTOOL_GRAPHICS: "cells" or "pixels", or null
  const char* Term;      // TERM
  const char* Sty;       // STY, set by GNU screen
  const char* Tmux;      // TMUX, set by tmux
};

GraphicsEnvironment ReadGraphicsEnvironment();

// Whether to ask the terminal: not with --cells, nor with SCRTOOL_GRAPHICS=cells,
// nor inside tmux or GNU screen (TMUX, STY, or a TERM of screen* or tmux*),
// which pass no graphics on; --pixels and SCRTOOL_GRAPHICS=pixels ask in
// any case (the command line before the environment).
bool IsGraphicsQueryWanted(const GraphicsEnvironment& environment, GraphicsChoice choice);

// The query: a kitty graphics query of a one-pixel image (id 31, answered
// only by terminals that read the protocol), the cell's size in pixels
// (CSI 16 t), the text area's (CSI 14 t), and last the device attributes
// (DA1), which every terminal answers and answers after the others, so that
// its answer ends the wait.
constexpr char kGraphicsQuery[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[14t"
    "\x1b[c";

// The longest the first frame waits for the answers.
constexpr int64_t kGraphicsWaitNs = 200'000'000;

// The cell's size in pixels, as the terminal gave it.
struct CellPixels {
  int Width;
  int Height;
};

// The way pictures go out: kitty where it answered, else sixel where the
// device attributes offer it, else cells; and cells too when the cell's size
// is not known. The size is the one CSI 16 t gave, else the text area's
// (CSI 14 t) divided by `columns` x `rows`, else the window's pixels
// (`windowWidth` x `windowHeight`, 0 when not known) divided the same way.
GraphicsWay ChooseGraphicsWay(const TerminalAnswers& answers, int columns, int rows, int windowWidth,
                              int windowHeight, CellPixels& cell);

}  // namespace terminal

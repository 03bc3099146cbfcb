// What the terminal can show, read from the environment in one place and
// decided by pure functions, so tests can give other values.
#pragma once

#include "terminal/renderer.h"

namespace terminal {

struct TerminalEnvironment {
  const char* NoColor;    // NO_COLOR, or null when unset
  const char* ColorTerm;  // COLORTERM, or null
  const char* Term;       // TERM, or null
  const char* Sty;        // STY, set by GNU screen, or null
  const char* Tmux;       // TMUX, set by tmux, or null
};

TerminalEnvironment ReadTerminalEnvironment();

// NO_COLOR set and not empty: monochrome. COLORTERM truecolor or 24bit: 24-bit
// colour, except inside GNU screen (STY set, TMUX not), which cannot show it
// although the terminal around it passes COLORTERM on. Otherwise terminfo's
// colour count for TERM: 256 or more, 8 or more, or fewer than 8
// (monochrome). An unknown terminal gets the 16 ANSI colours.
terminal::ColourDepth DetectColourDepth(const TerminalEnvironment& environment);

// What terminfo's entry for TERM offers beyond moves and SGR: repeat (rep),
// and erase (ech) in the current background (bce). An unknown terminal, or
// none, offers neither; inside tmux or GNU screen (TMUX or STY set) there is
// no repeat, whatever TERM says. A TERM of the rxvt family (known to terminfo
// or not) draws blink as a bright background. The cursor style is terminfo's
// Se where that is a plain DECSCUSR (CSI n SP q), else not known.
terminal::TerminalFeatures DetectTerminalFeatures(const TerminalEnvironment& environment);

// How terminfo's entry for TERM scrolls a band of rows: a scroll region
// (csr), with counted scrolls (indn and rin) or a row at a time (ind and
// ri). An unknown terminal, or none, scrolls nothing: its screen is redrawn.
terminal::ScrollFeatures DetectScrollFeatures(const TerminalEnvironment& environment);

}  // namespace terminal

// What the terminal can show, read from the environment in one place and
// decided by a pure function, so tests can give other values.
#pragma once

#include "console/renderer.h"

namespace console {

struct TerminalEnvironment {
  const char* NoColor;    // NO_COLOR, or null when unset
  const char* ColorTerm;  // COLORTERM, or null
  const char* Term;       // TERM, or null
};

TerminalEnvironment ReadTerminalEnvironment();

// NO_COLOR set and not empty: monochrome. COLORTERM truecolor or 24bit: 24-bit
// colour. Otherwise terminfo's colour count for TERM: 256 or more, 8 or more,
// or fewer than 8 (monochrome). An unknown terminal gets the 16 ANSI colours.
renderer::ColourDepth DetectColourDepth(const TerminalEnvironment& environment);

}  // namespace console

#include "console/terminal_caps.h"

#include <cstdlib>
#include <cstring>

#include <curses.h>
#include <term.h>

namespace console {
namespace {

bool IsSetAndNotEmpty(const char* value) { return value != nullptr && value[0] != '\0'; }

// terminfo's colour count for `term`; -2 when terminfo has no entry for it.
int CountTerminfoColours(const char* term) {
  int error = 0;
  if (setupterm(term, -1, &error) != OK) return -2;
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours;
}

}  // namespace

TerminalEnvironment ReadTerminalEnvironment() {
  return TerminalEnvironment{std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("TERM")};
}

renderer::ColourDepth DetectColourDepth(const TerminalEnvironment& environment) {
  if (IsSetAndNotEmpty(environment.NoColor)) return renderer::ColourDepth::Monochrome;
  if (environment.ColorTerm != nullptr &&
      (std::strcmp(environment.ColorTerm, "truecolor") == 0 || std::strcmp(environment.ColorTerm, "24bit") == 0)) {
    return renderer::ColourDepth::TrueColour;
  }
  if (!IsSetAndNotEmpty(environment.Term)) return renderer::ColourDepth::Ansi16;
  const int colours = CountTerminfoColours(environment.Term);
  if (colours == -2) return renderer::ColourDepth::Ansi16;
  if (colours >= 256) return renderer::ColourDepth::Colour256;
  if (colours >= 8) return renderer::ColourDepth::Ansi16;
  return renderer::ColourDepth::Monochrome;
}

}  // namespace console

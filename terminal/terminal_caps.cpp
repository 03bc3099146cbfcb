#include "terminal/terminal_caps.h"

#include "terminal/cursor_style.h"

#include <cstdlib>
#include <cstring>

#include <curses.h>
#include <term.h>

namespace terminal {
namespace {

bool IsSetAndNotEmpty(const char* value) { return value != nullptr && value[0] != '\0'; }

// What the colour depth and the features are read from in terminfo.
struct TerminfoEntry {
  bool IsKnown;  // terminfo has an entry for the terminal
  int Colours;   // its colour count, or -1 where it gives none
  bool HasRep;
  bool HasEch;
  bool HasBce;
  bool HasCsr;
  bool HasIndn;
  bool HasRin;
  bool HasInd;
  bool HasRi;
  int CursorStyleReset;  // Se as a DECSCUSR style, or kNoCursorStyle
};

// Whether string capability `name` of the current terminal is present.
bool HasTerminfoString(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// terminfo's entry for `term`, or one that is not known.
TerminfoEntry ReadTerminfoEntry(const char* term) {
  TerminfoEntry entry = {false, -1, false, false, false, false, false, false, false, false, kNoCursorStyle};
  int error = 0;
  if (!IsSetAndNotEmpty(term) || setupterm(term, -1, &error) != OK) return entry;
  entry.IsKnown = true;
  entry.Colours = tigetnum(const_cast<char*>("colors"));
  entry.HasRep = HasTerminfoString("rep");
  entry.HasEch = HasTerminfoString("ech");
  entry.HasBce = tigetflag(const_cast<char*>("bce")) > 0;
  entry.HasCsr = HasTerminfoString("csr");
  entry.HasIndn = HasTerminfoString("indn");
  entry.HasRin = HasTerminfoString("rin");
  entry.HasInd = HasTerminfoString("ind");
  entry.HasRi = HasTerminfoString("ri");
  // Only a plain DECSCUSR is taken: the entry's bytes go to the terminal at every way out.
  if (HasTerminfoString("Se")) entry.CursorStyleReset = ParseCursorStyleSequence(tigetstr(const_cast<char*>("Se")));
  del_curterm(cur_term);
  return entry;
}

// Whether the program runs inside GNU screen, which passes COLORTERM on from
// the terminal around it but cannot show 24-bit colour itself. tmux can,
// and a tmux inside screen (or screen inside tmux) sets TMUX.
bool IsInsideGnuScreen(const TerminalEnvironment& environment) {
  return IsSetAndNotEmpty(environment.Sty) && !IsSetAndNotEmpty(environment.Tmux);
}

// Whether `term` names a terminal of the rxvt family (rxvt, rxvt-unicode,
// rxvt-unicode-256color, ...): rxvt draws SGR 5 over a 40-47 background as
// the bright background and never blinks text.
bool IsRxvtFamily(const char* term) { return term != nullptr && std::strncmp(term, "rxvt", 4) == 0; }

}  // namespace

TerminalEnvironment ReadTerminalEnvironment() {
  return TerminalEnvironment{std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("TERM"),
                             std::getenv("STY"), std::getenv("TMUX")};
}

terminal::ColourDepth DetectColourDepth(const TerminalEnvironment& environment) {
  if (IsSetAndNotEmpty(environment.NoColor)) return terminal::ColourDepth::Monochrome;
  const bool isTrueColourNamed =
      environment.ColorTerm != nullptr &&
      (std::strcmp(environment.ColorTerm, "truecolor") == 0 || std::strcmp(environment.ColorTerm, "24bit") == 0);
  if (isTrueColourNamed && !IsInsideGnuScreen(environment)) return terminal::ColourDepth::TrueColour;
  const TerminfoEntry entry = ReadTerminfoEntry(environment.Term);
  if (!entry.IsKnown) return terminal::ColourDepth::Ansi16;
  if (entry.Colours >= 256) return terminal::ColourDepth::Colour256;
  if (entry.Colours >= 8) return terminal::ColourDepth::Ansi16;
  return terminal::ColourDepth::Monochrome;
}

terminal::TerminalFeatures DetectTerminalFeatures(const TerminalEnvironment& environment) {
  const TerminfoEntry entry = ReadTerminfoEntry(environment.Term);
  // Inside a multiplexer TERM is often set to the outer terminal's name, and
  // neither carries REP out as xterm does: tmux 3.3 repeats ASCII characters
  // only, GNU screen 4.9 nothing. Both erase as terminfo says.
  const bool isMultiplexed = IsSetAndNotEmpty(environment.Sty) || IsSetAndNotEmpty(environment.Tmux);
  return terminal::TerminalFeatures{entry.HasRep && !isMultiplexed, entry.HasEch && entry.HasBce,
                                    IsRxvtFamily(environment.Term), entry.CursorStyleReset};
}

terminal::ScrollFeatures DetectScrollFeatures(const TerminalEnvironment& environment) {
  const TerminfoEntry entry = ReadTerminfoEntry(environment.Term);
  return terminal::ScrollFeatures{entry.HasCsr, entry.HasIndn && entry.HasRin, entry.HasInd && entry.HasRi};
}

}  // namespace terminal

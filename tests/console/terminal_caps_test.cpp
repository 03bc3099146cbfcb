// The colour depth from NO_COLOR, COLORTERM and terminfo's entry for TERM.
#include <gtest/gtest.h>

#include "console/terminal_caps.h"

namespace {

using renderer::ColourDepth;

TEST(DetectColourDepth, FollowsNoColorThenColortermThenTerminfo) {
  struct Case {
    const char* NoColor;
    const char* ColorTerm;
    const char* Term;
    ColourDepth Depth;
  };
  constexpr Case kCases[] = {
      // NO_COLOR set and not empty wins over everything.
      {"1", "truecolor", "xterm-256color", ColourDepth::Monochrome},
      {"", nullptr, "xterm-256color", ColourDepth::Colour256},
      // COLORTERM names 24-bit colour in two ways; anything else is not heard.
      {nullptr, "truecolor", "xterm", ColourDepth::TrueColour},
      {nullptr, "24bit", "dumb", ColourDepth::TrueColour},
      {nullptr, "yes", "xterm", ColourDepth::Ansi16},
      // terminfo's colour count.
      {nullptr, nullptr, "xterm-256color", ColourDepth::Colour256},
      {nullptr, nullptr, "xterm", ColourDepth::Ansi16},
      {nullptr, nullptr, "xterm-mono", ColourDepth::Monochrome},
      {nullptr, nullptr, "dumb", ColourDepth::Monochrome},
      // No entry, or no TERM at all: the 16 ANSI colours nearly every terminal has.
      {nullptr, nullptr, "no-such-terminal-here", ColourDepth::Ansi16},
      {nullptr, nullptr, nullptr, ColourDepth::Ansi16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.NoColor ? c.NoColor : "-") << " " << (c.ColorTerm ? c.ColorTerm : "-")
                                    << " " << (c.Term ? c.Term : "-"));
    EXPECT_EQ(console::DetectColourDepth(console::TerminalEnvironment{c.NoColor, c.ColorTerm, c.Term}), c.Depth);
  }
}

}  // namespace

// The colour depth from NO_COLOR, COLORTERM, GNU screen's STY and tmux's TMUX
// and terminfo's entry for TERM; the repeat and erase that terminfo offers,
// and rxvt's blink.
#include <gtest/gtest.h>

#include "terminal/terminal_caps.h"

namespace {

using terminal::ColourDepth;

const char* ShowValue(const char* value) { return value != nullptr ? value : "-"; }

TEST(DetectColourDepth, FollowsNoColorThenColortermThenTerminfo) {
  struct Case {
    const char* NoColor;
    const char* ColorTerm;
    const char* Term;
    const char* Sty;
    const char* Tmux;
    ColourDepth Depth;
  };
  constexpr Case kCases[] = {
      // NO_COLOR set and not empty wins over everything.
      {"1", "truecolor", "xterm-256color", nullptr, nullptr, ColourDepth::Monochrome},
      {"", nullptr, "xterm-256color", nullptr, nullptr, ColourDepth::Colour256},
      // COLORTERM names 24-bit colour in two ways; anything else is not heard.
      {nullptr, "truecolor", "xterm", nullptr, nullptr, ColourDepth::TrueColour},
      {nullptr, "24bit", "dumb", nullptr, nullptr, ColourDepth::TrueColour},
      {nullptr, "yes", "xterm", nullptr, nullptr, ColourDepth::Ansi16},
      // GNU screen passes COLORTERM on but cannot show 24-bit colour: terminfo decides.
      {nullptr, "truecolor", "screen-256color", "1234.pts-0.host", nullptr, ColourDepth::Colour256},
      {nullptr, "truecolor", "screen", "1234.pts-0.host", nullptr, ColourDepth::Ansi16},
      {nullptr, "24bit", "screen.xterm-256color", "1234.pts-0.host", nullptr, ColourDepth::Colour256},
      {"1", "truecolor", "screen-256color", "1234.pts-0.host", nullptr, ColourDepth::Monochrome},
      // tmux shows 24-bit colour, also when it runs inside screen or screen inside it.
      {nullptr, "truecolor", "tmux-256color", "1234.pts-0.host", "/tmp/tmux-0/default,1,0", ColourDepth::TrueColour},
      {nullptr, "truecolor", "tmux-256color", nullptr, "/tmp/tmux-0/default,1,0", ColourDepth::TrueColour},
      // An empty STY is no screen.
      {nullptr, "truecolor", "screen", "", nullptr, ColourDepth::TrueColour},
      // terminfo's colour count.
      {nullptr, nullptr, "xterm-256color", nullptr, nullptr, ColourDepth::Colour256},
      {nullptr, nullptr, "xterm", nullptr, nullptr, ColourDepth::Ansi16},
      {nullptr, nullptr, "xterm-mono", nullptr, nullptr, ColourDepth::Monochrome},
      {nullptr, nullptr, "dumb", nullptr, nullptr, ColourDepth::Monochrome},
      // rxvt-unicode's own entry has 88 colours, which are sent as 16: rxvt's 16-colour case.
      {nullptr, nullptr, "rxvt-unicode", nullptr, nullptr, ColourDepth::Ansi16},
      // No entry, or no TERM at all: the 16 ANSI colours nearly every terminal has.
      {nullptr, nullptr, "no-such-terminal-here", nullptr, nullptr, ColourDepth::Ansi16},
      {nullptr, nullptr, nullptr, nullptr, nullptr, ColourDepth::Ansi16},
      {nullptr, "truecolor", nullptr, "1234.pts-0.host", nullptr, ColourDepth::Ansi16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << ShowValue(c.NoColor) << " " << ShowValue(c.ColorTerm) << " "
                                    << ShowValue(c.Term) << " " << ShowValue(c.Sty) << " " << ShowValue(c.Tmux));
    EXPECT_EQ(terminal::DetectColourDepth(terminal::TerminalEnvironment{c.NoColor, c.ColorTerm, c.Term, c.Sty, c.Tmux}),
              c.Depth);
  }
}

TEST(DetectTerminalFeatures, RepeatAndEraseAsTerminfoOffersThem) {
  struct Case {
    const char* Term;
    const char* Sty;
    const char* Tmux;
    bool HasRepeat;
    bool HasErase;  // ech and bce both
    bool IsBlinkBrightBackground;
    int CursorStyle;  // Se, where it is a plain DECSCUSR
  };
  constexpr int kNone = terminal::kNoCursorStyle;
  constexpr Case kCases[] = {
      {"xterm-256color", nullptr, nullptr, true, true, false, 2},
      {"xterm", nullptr, nullptr, true, true, false, 2},
      {"rxvt-unicode-256color", nullptr, nullptr, false, true, true, kNone},
      {"linux", nullptr, nullptr, false, true, false, kNone},
      {"tmux-256color", nullptr, "/tmp/tmux-0/default,1,0", false, false, false, 2},
      {"screen-256color", "1234.pts-0.host", nullptr, false, false, false, kNone},
      {"alacritty", nullptr, nullptr, true, true, false, 0},
      {"vte-256color", nullptr, nullptr, true, true, false, 1},
      // A multiplexer under the outer terminal's name: no repeat, erase as terminfo says.
      {"xterm-256color", nullptr, "/tmp/tmux-0/default,1,0", false, true, false, 2},
      {"xterm-256color", "1234.pts-0.host", nullptr, false, true, false, 2},
      {"xterm-256color", "", "", true, true, false, 2},
      {"xterm-mono", nullptr, nullptr, false, false, false, kNone},
      {"no-such-terminal-here", nullptr, nullptr, false, false, false, kNone},
      {nullptr, nullptr, nullptr, false, false, false, kNone},
      // The rxvt family by its name, whether terminfo knows the entry or not.
      {"rxvt-unicode", nullptr, nullptr, false, true, true, kNone},
      {"rxvt", nullptr, nullptr, false, false, true, kNone},
      {"rxvt-no-such-variant", nullptr, nullptr, false, false, true, kNone},
      {"xterm-rxvt", nullptr, nullptr, false, false, false, kNone},
      {"", nullptr, nullptr, false, false, false, kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << ShowValue(c.Term) << " " << ShowValue(c.Sty) << " " << ShowValue(c.Tmux));
    const terminal::TerminalFeatures features =
        terminal::DetectTerminalFeatures(terminal::TerminalEnvironment{nullptr, nullptr, c.Term, c.Sty, c.Tmux});
    EXPECT_EQ(features.HasRepeat, c.HasRepeat);
    EXPECT_EQ(features.HasErase, c.HasErase);
    EXPECT_EQ(features.IsBlinkBrightBackground, c.IsBlinkBrightBackground);
    EXPECT_EQ(features.CursorStyle, c.CursorStyle);
  }
}

}  // namespace

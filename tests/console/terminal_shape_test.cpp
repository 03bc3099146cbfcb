// What the console asks of the terminal beyond the picture: the cursor's
// shape while a program runs and the user's own back at every end (as the
// terminal reports it, or terminfo's reset, or never changed), a terminal smaller than
// the screen asked to grow and given its size back, and the lines for
// standard error once the terminal is restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_internal.h"
#include "terminal/cursor_style.h"
#include "tests/support/scripted_host.h"

namespace {

using scripted::At;
using scripted::Ms;
using scripted::RunEnd;
using scripted::RunProgram;

constexpr char kUnderline[] = "\x1b[3 q";

// Every byte the terminal got, frames [first, last).
std::string TerminalBytes(size_t first = 0, size_t last = SIZE_MAX) {
  std::string bytes;
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  for (size_t i = first; i < frames.size() && i < last; ++i) bytes += frames[i].Bytes;
  return bytes;
}

// The cursor style the terminal was left with by `bytes`: the number of its
// last DECSCUSR ("3" is the underline), or "none" when there is none.
std::string LastShape(const std::string& bytes) {
  for (size_t at = bytes.rfind(" q"); at != std::string::npos && at >= 3; at = bytes.rfind(" q", at - 1)) {
    if (bytes.compare(at - 3, 2, "\x1b[") == 0 && bytes[at - 1] >= '0' && bytes[at - 1] <= '9') {
      return std::string(1, bytes[at - 1]);
    }
    if (at == 0) break;
  }
  return "none";
}

void EndNormally() {
  console::StartConsole();
  console::WriteText("shown");
  console::PauseMs(10);
  console::ExitProgram(0);
}

void EndWithError() {
  console::StartConsole();
  console::WriteText("shown");
  console::PauseMs(10);
  console::RecordIoStatus(console::kFileNotFound);
  console::CheckIo();
  console::ExitProgram(0);
}

void EndWithCtrlBreak() {
  console::StartConsole();
  console::WriteText("shown");
  console::TakeKey();
  console::ExitProgram(0);
}

struct EndCase {
  const char* Name;
  void (*Program)();
  int ExitCode;
};
constexpr EndCase kEnds[] = {
    {"normal end", EndNormally, 0},
    {"run-time error", EndWithError, console::kFileNotFound},
    {"Ctrl-C", EndWithCtrlBreak, 255},
};

// The terminal's answers to the query: its cursor style (DECRQSS), its device attributes (DA1).
constexpr char kBarAnswer[] = "\x1bP1$r6 q\x1b\\\x1b[?62;22c";
constexpr char kOldXtermAnswer[] = "\x1bP0$r4 q\x1b\\\x1b[?62c";  // xterm before patch 373: 0 for valid
constexpr char kAttributesOnly[] = "\x1b[?1;2c";                // rxvt-unicode: no DECRQSS
constexpr char kRefused[] = "\x1bP0$r\x1b\\\x1b[?62c";          // a request it does not know
constexpr char kGarbled[] = "\x1bP1$r9 q\x1b\\\x1bP1$rx q\x1b\\\x1bP1$r\x01\x1b\\\x1b[?62c";

struct StyleCase {
  const char* Name;
  const char* Answer;  // "" for none
  int64_t AnswerDelayNs;
  int TerminfoStyle;   // Se of the terminal's entry
  const char* Given;   // the style given back at the end, "none": the style never changed
  int64_t FirstFrameNs;
};
const StyleCase kStyles[] = {
    {"reported, steady block", scripted::kSteadyBlockAnswer, 0, terminal::kNoCursorStyle, "2", 0},
    {"reported, over terminfo's", kBarAnswer, Ms(3), 2, "6", Ms(3)},
    {"reported as old xterm did", kOldXtermAnswer, 0, terminal::kNoCursorStyle, "4", 0},
    {"not reported, terminfo's", kAttributesOnly, 0, 2, "2", 0},
    {"neither: never changed", kAttributesOnly, 0, terminal::kNoCursorStyle, "none", 0},
    {"refused, terminfo's", kRefused, 0, 0, "0", 0},
    {"garbled: never changed", kGarbled, 0, terminal::kNoCursorStyle, "none", 0},
    {"no answer: terminfo's after the wait", "", 0, 2, "2", terminal::kCursorStyleWaitNs},
    {"no answer, nor terminfo's", "", 0, terminal::kNoCursorStyle, "none", terminal::kCursorStyleWaitNs},
    {"an answer too late for the wait", scripted::kSteadyBlockAnswer, Ms(400), terminal::kNoCursorStyle, "none",
     terminal::kCursorStyleWaitNs},
};

TEST(CursorShape, TheUsersOwnStyleComesBackAtEveryEndAndNoOtherIsSet) {
  for (const StyleCase& style : kStyles) {
    for (const EndCase& end : kEnds) {
      SCOPED_TRACE(end.Name);
      SCOPED_TRACE(style.Name);
      scripted::SetTerminal(terminal::ColourDepth::TrueColour);
      scripted::SetTerminalFeatures({false, false, false, style.TerminfoStyle});
      scripted::SetTerminalAnswer(style.Answer, style.AnswerDelayNs);
      scripted::Type(At(Ms(500)), "\x03");
      const scripted::RunResult result = RunProgram(end.Program);
      EXPECT_EQ(result.End, RunEnd::Exited);
      EXPECT_EQ(result.ExitCode, end.ExitCode);
      EXPECT_EQ(scripted::Queries(), std::vector<std::string>{terminal::kCursorStyleQuery});
      const std::vector<scripted::Frame>& frames = scripted::Frames();
      ASSERT_GE(frames.size(), 1u);
      // No more than the short wait before the first picture.
      EXPECT_EQ(frames[0].TimeNs, style.FirstFrameNs);
      const bool isKnown = std::string(style.Given) != "none";
      // The first picture sets the underline where the style can be given back; the last bytes give it back.
      EXPECT_EQ(frames[0].Bytes.find(kUnderline) != std::string::npos, isKnown);
      EXPECT_EQ(LastShape(TerminalBytes()), style.Given);
      EXPECT_EQ(scripted::StandardError(), "");
    }
  }
}

TEST(CursorShape, KeysTypedDuringTheWaitAreKeptAndNoAnswerBecomesAKey) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int64_t, std::string>> Input;  // what arrives and when, the answer among it
    std::vector<uint8_t> Keys;
  };
  const std::vector<Case> cases = {
      {"keys before the answer", {{Ms(1), "ab"}, {Ms(5), scripted::kSteadyBlockAnswer}, {Ms(20), "q"}},
       {'a', 'b', 'q'}},
      {"keys around the answer in one read",
       {{Ms(2), std::string("x") + scripted::kSteadyBlockAnswer + "y"}, {Ms(20), "q"}}, {'x', 'y', 'q'}},
      {"an arrow key and Esc during the wait", {{Ms(1), "\x1b[A"}, {Ms(2), "\x1b"}, {Ms(3), kAttributesOnly},
       {Ms(400), "q"}}, {0, 72, 27, 'q'}},
      {"the answer split over reads", {{Ms(1), "\x1bP1$r"}, {Ms(2), "2 q\x1b"}, {Ms(3), "\\\x1b[?6"}, {Ms(4), "2c"},
       {Ms(20), "q"}}, {'q'}},
      {"an answer after the wait", {{Ms(30), "k"}, {Ms(300), scripted::kSteadyBlockAnswer}, {Ms(400), "q"}},
       {'k', 'q'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    scripted::SetTerminal(terminal::ColourDepth::TrueColour);
    scripted::SetTerminalAnswer("");
    for (const auto& [timeNs, bytes] : c.Input) scripted::Type(At(timeNs), bytes);
    std::vector<uint8_t> keys;
    const scripted::RunResult result = RunProgram([&keys] {
      console::StartConsole();
      for (;;) {
        const uint8_t key = console::TakeKey();
        keys.push_back(key);
        if (key == 'q') console::ExitProgram(0);
      }
    });
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(keys, c.Keys);
  }
}

// An answer still on its way at the end is waited for as long as at the
// start, so that it reaches neither the keys nor the shell after the program.
TEST(CursorShape, TheEndWaitsBrieflyForAnAnswerStillOnItsWay) {
  struct Case {
    const char* Name;
    int64_t AnswerNs;
    int64_t EndNs;
  };
  const Case cases[] = {
      {"the answer during the end's wait", Ms(200), Ms(200)},
      {"no answer in time", Ms(900), Ms(150) + terminal::kCursorStyleWaitNs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    scripted::SetTerminal(terminal::ColourDepth::TrueColour);
    scripted::SetTerminalAnswer(scripted::kSteadyBlockAnswer, c.AnswerNs);
    scripted::Type(At(Ms(150)), "q");
    const scripted::RunResult result = RunProgram([] {
      console::StartConsole();
      console::TakeKey();
      console::ExitProgram(0);
    });
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.EndNs, c.EndNs);
  }
}

TEST(CursorShape, CtrlZGivesTheShapeBackAndTheResumeSetsItAgain) {
  scripted::SetTerminal(terminal::ColourDepth::TrueColour);
  scripted::Type(At(Ms(100)), "\x1a");
  scripted::Type(At(Ms(200)), "q");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::WriteText("picture");
    EXPECT_EQ(console::TakeKey(), 'q');
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  ASSERT_EQ(scripted::SuspendCount(), 1);
  // The picture, the tidy bytes before stopping, the picture again, the end.
  ASSERT_EQ(scripted::Frames().size(), 4u);
  EXPECT_EQ(LastShape(TerminalBytes(0, 2)), "2");
  EXPECT_EQ(LastShape(TerminalBytes(0, 3)), "3");
  EXPECT_EQ(LastShape(TerminalBytes()), "2");
}

struct SizeCase {
  const char* Name;
  int Columns;
  int Rows;
  const char* Request;   // before the first picture, or "" for none
  const char* GiveBack;  // at the end of the last bytes, or "" for none
  const char* Note;      // on standard error
};
constexpr SizeCase kSizes[] = {
    {"80 x 24", 80, 24, "\x1b[8;25;80t", "\x1b[8;24;80t",
     "scripted: the terminal showed 80x24 of the 80x25 screen; the bottom row was cut off. "
     "Make the window at least 80x25 to see it all.\n"},
    {"narrow and short", 60, 20, "\x1b[8;25;80t", "\x1b[8;20;60t",
     "scripted: the terminal showed 60x20 of the 80x25 screen; the bottom 5 rows and the right 20 columns were "
     "cut off. Make the window at least 80x25 to see it all.\n"},
    {"one column short", 79, 30, "\x1b[8;30;80t", "\x1b[8;30;79t",
     "scripted: the terminal showed 79x25 of the 80x25 screen; the right column was cut off. "
     "Make the window at least 80x25 to see it all.\n"},
    {"wide but short: not made narrower", 132, 24, "\x1b[8;25;132t", "\x1b[8;24;132t",
     "scripted: the terminal showed 80x24 of the 80x25 screen; the bottom row was cut off. "
     "Make the window at least 80x25 to see it all.\n"},
    {"exactly the screen", 80, 25, "", "", ""},
    {"larger", 120, 40, "", "", ""},
};

TEST(TerminalSize, ASmallTerminalIsAskedToGrowGivenItsSizeBackAndTheCutIsNoted) {
  for (const SizeCase& size : kSizes) {
    for (const EndCase& end : kEnds) {
      SCOPED_TRACE(size.Name);
      SCOPED_TRACE(end.Name);
      scripted::SetTerminal(terminal::ColourDepth::TrueColour, size.Columns, size.Rows);
      scripted::Type(At(Ms(50)), "\x03");
      const scripted::RunResult result = RunProgram(end.Program);
      EXPECT_EQ(result.ExitCode, end.ExitCode);
      const std::string bytes = TerminalBytes();
      const std::string request = size.Request;
      const std::string giveBack = size.GiveBack;
      EXPECT_EQ(bytes.substr(0, request.size()), request);
      ASSERT_GE(bytes.size(), giveBack.size());
      EXPECT_EQ(bytes.substr(bytes.size() - giveBack.size()), giveBack);
      // Asked once at most, given back once at most.
      EXPECT_EQ(bytes.find("\x1b[8;", 1), giveBack.empty() ? std::string::npos : bytes.size() - giveBack.size());
      EXPECT_EQ(scripted::StandardError(), size.Note);
      EXPECT_TRUE(scripted::IsTerminalRestored());
    }
  }
}

TEST(TerminalSize, AGrowthThatTookEffectLeavesNoNoteAndAShrinkDuringTheRunDoes) {
  struct Case {
    const char* Name;
    int StartRows;
    int LaterRows;  // after a resize at 20 ms
    const char* Note;
  };
  const Case cases[] = {
      {"grew as asked", 24, 25, ""},
      {"shrunk by the user while running", 25, 23,
       "scripted: the terminal showed 80x23 of the 80x25 screen; the bottom 2 rows were cut off. "
       "Make the window at least 80x25 to see it all.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, 80, c.StartRows);
    scripted::Resize(At(Ms(20)), 80, c.LaterRows);
    scripted::Resize(At(Ms(40)), 80, 25);
    RunProgram([] {
      console::StartConsole();
      console::WriteText("shown");
      console::PauseMs(60);
      console::ExitProgram(0);
    });
    EXPECT_EQ(scripted::StandardError(), c.Note);
  }
}

}  // namespace

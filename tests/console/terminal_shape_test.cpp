// What the console asks of the terminal beyond the picture: the cursor's
// shape while a program runs and back at every end, a terminal smaller than
// the screen asked to grow and given its size back, and the lines for
// standard error once the terminal is restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_internal.h"
#include "tests/support/scripted_host.h"

namespace {

using scripted::At;
using scripted::Ms;
using scripted::RunEnd;
using scripted::RunProgram;

constexpr char kUnderline[] = "\x1b[3 q";
constexpr char kTerminalShape[] = "\x1b[0 q";

// Every byte the terminal got, frames [first, last).
std::string TerminalBytes(size_t first = 0, size_t last = SIZE_MAX) {
  std::string bytes;
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  for (size_t i = first; i < frames.size() && i < last; ++i) bytes += frames[i].Bytes;
  return bytes;
}

// The cursor shape the terminal was left with by `bytes`: "underline", "own" or "none".
std::string LastShape(const std::string& bytes) {
  const size_t underline = bytes.rfind(kUnderline);
  const size_t own = bytes.rfind(kTerminalShape);
  if (underline == std::string::npos && own == std::string::npos) return "none";
  if (own == std::string::npos) return "underline";
  if (underline == std::string::npos) return "own";
  return underline > own ? "underline" : "own";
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

TEST(CursorShape, UnderlineWhileRunningAndTheTerminalsOwnAtEveryEnd) {
  constexpr terminal::ColourDepth kDepths[] = {terminal::ColourDepth::TrueColour, terminal::ColourDepth::Monochrome};
  for (terminal::ColourDepth depth : kDepths) {
    for (const EndCase& end : kEnds) {
      SCOPED_TRACE(end.Name);
      SCOPED_TRACE(static_cast<int>(depth));
      scripted::SetTerminal(depth);
      scripted::Type(At(Ms(50)), "\x03");
      const scripted::RunResult result = RunProgram(end.Program);
      EXPECT_EQ(result.End, RunEnd::Exited);
      EXPECT_EQ(result.ExitCode, end.ExitCode);
      const std::vector<scripted::Frame>& frames = scripted::Frames();
      ASSERT_GE(frames.size(), 1u);
      // The first picture sets the underline; the last bytes give the shape back.
      EXPECT_NE(frames[0].Bytes.find(kUnderline), std::string::npos);
      EXPECT_EQ(LastShape(TerminalBytes()), "own");
      // No note: the terminal showed the whole screen.
      EXPECT_EQ(scripted::StandardError(), "");
    }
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
  EXPECT_EQ(LastShape(TerminalBytes(0, 2)), "own");
  EXPECT_EQ(LastShape(TerminalBytes(0, 3)), "underline");
  EXPECT_EQ(LastShape(TerminalBytes()), "own");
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

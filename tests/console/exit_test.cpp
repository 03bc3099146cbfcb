// The ways a program ends: ExitProgram, the run-time error report of
// CheckIo, and start-up without a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/console_internal.h"
#include "terminal/renderer.h"
#include "tests/console/console_test_util.h"
#include "tests/support/scripted_host.h"

namespace {

using scripted::RunEnd;
using scripted::RunProgram;

// The bytes that leave the terminal tidy after the last frame.
std::string ExitBytes() {
  char bytes[256];
  return std::string(bytes, terminal::RenderExit(bytes, sizeof bytes));
}

TEST(ExitProgram, EndsWithTheCodeAndLeavesThePictureAndCursor) {
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::WriteText("last words");
    console::MoveCursor(79, 25);
    console::ExitProgram(3);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_TRUE(scripted::IsTerminalRestored());
  EXPECT_TRUE(scripted::StandardOutput().empty());
  // One frame, sent at the end: the picture, the cursor, then the tidy exit.
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(consoletest::Trimmed(scripted::ScreenRows(frames[0]))[0], "last words");
  EXPECT_EQ(frames[0].CursorColumn, 79);
  EXPECT_EQ(frames[0].CursorRow, 25);
  const std::string tidy = ExitBytes();
  ASSERT_FALSE(tidy.empty());
  ASSERT_GT(frames[0].Bytes.size(), tidy.size());
  EXPECT_EQ(frames[0].Bytes.substr(frames[0].Bytes.size() - tidy.size()), tidy);
}

// Fails with `status` pending and checks it; notes the line of the check,
// which the report names.
scripted::RunResult CheckAFailure(uint16_t status, uint32_t& lineOfCheck) {
  return RunProgram([status, &lineOfCheck] {
    console::StartConsole();
    console::WriteText("before");
    console::RecordIoStatus(status);
    lineOfCheck = __LINE__; console::CheckIo();  // one line, so that the report names it
    console::ExitProgram(0);
  });
}

TEST(CheckIo, ReportsTheErrorOnStandardOutputAndEndsWithItsNumber) {
  // 8BFA: FNV-1a of "exit_test.cpp", its two halves folded together.
  constexpr uint16_t kStatuses[] = {console::kFileNotFound, console::kAccessDenied, console::kDiskReadError,
                                    console::kFileNotOpen};
  for (uint16_t status : kStatuses) {
    SCOPED_TRACE(status);
    uint32_t lineOfCheck = 0;
    const scripted::RunResult result = CheckAFailure(status, lineOfCheck);
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.ExitCode, status);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Runtime error %03u at 8BFA:%04X.\n", status, lineOfCheck);
    EXPECT_EQ(scripted::StandardOutput(), expected);
    EXPECT_TRUE(scripted::IsRestoredBeforeOutput());
    // The picture went out whole before the report.
    ASSERT_EQ(scripted::Frames().size(), 1u);
    EXPECT_EQ(consoletest::Trimmed(scripted::ScreenRows(scripted::Frames()[0]))[0], "before");
  }
}

TEST(CheckIo, DoesNothingWithoutAnError) {
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::CheckIo();
    console::RecordIoStatus(console::kFileNotFound);
    console::TakeIoStatus();
    console::CheckIo();
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_TRUE(scripted::StandardOutput().empty());
}

TEST(StartConsole, WithoutATerminalSaysSoAndEndsWith1TouchingNothing) {
  scripted::SetNoTerminal();
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    ADD_FAILURE() << "StartConsole returned without a terminal";
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(scripted::StandardError(), "scripted: needs a terminal: standard input and output must be a terminal\n");
  EXPECT_TRUE(scripted::StandardOutput().empty());
  EXPECT_TRUE(scripted::Frames().empty());
}

// The three ends that say the notes, each after the terminal is given back,
// with its own exit code and output unchanged.
TEST(AddExitNote, NotesFollowTheRestoredTerminalOnEveryEnd) {
  struct Case {
    const char* name;
    void (*program)();
    int exitCode;
    const char* standardOutput;
  };
  const Case cases[] = {
      {"ExitProgram", [] {
         console::StartConsole();
         console::AddExitNote("first note");
         console::AddExitNote("second note");
         console::ExitProgram(7);
       }, 7, ""},
      {"run-time error", [] {
         console::StartConsole();
         console::AddExitNote("first note");
         console::AddExitNote("second note");
         console::RecordIoStatus(console::kAccessDenied);
         console::CheckIo();
       }, console::kAccessDenied, "Runtime error 005"},
      {"Ctrl-C", [] {
         console::StartConsole();
         console::AddExitNote("first note");
         console::AddExitNote("second note");
         for (;;) console::TakeKey();
       }, 255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Type(scripted::At(scripted::Ms(10)), "\x03");
    const scripted::RunResult result = RunProgram(c.program);
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.ExitCode, c.exitCode);
    EXPECT_EQ(scripted::StandardError(), "first note\nsecond note\n");
    EXPECT_EQ(scripted::StandardOutput().substr(0, 17), c.standardOutput);
    EXPECT_TRUE(scripted::IsRestoredBeforeOutput()) << "the notes come after the terminal is given back";
    // A new run starts without the last one's notes.
    RunProgram([] {
      console::StartConsole();
      console::ExitProgram(0);
    });
    EXPECT_TRUE(scripted::StandardError().empty());
  }
}

TEST(AddExitNote, KeepsFourPrintableLinesOfBoundedLength) {
  RunProgram([] {
    console::StartConsole();
    console::AddExitNote("one\x1b[2Jtwo\n");
    console::AddExitNote(std::string(400, 'x').c_str());
    console::AddExitNote("three");
    console::AddExitNote("four");
    console::AddExitNote("five: no room");
    console::AddExitNote(nullptr);
    console::ExitProgram(0);
  });
  const std::string expected = "one?[2Jtwo?\n" + std::string(159, 'x') + "\nthree\nfour\n";
  EXPECT_EQ(scripted::StandardError(), expected);
}

TEST(RunProgram, TellsAReturnFromTheMainRoutine) {
  const scripted::RunResult result = RunProgram([] { console::StartConsole(); });
  EXPECT_EQ(result.End, RunEnd::Returned);
  EXPECT_EQ(result.ExitCode, -1);
}

}  // namespace

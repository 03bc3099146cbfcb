// The key queue, KeyWaiting and TakeKey, and Ctrl-Break and Ctrl-Z as keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_internal.h"
#include "terminal/key_decoder.h"
#include "tests/console/console_test_util.h"
#include "tests/support/scripted_host.h"

namespace {

using scripted::At;
using scripted::Ms;
using scripted::RunEnd;
using scripted::RunProgram;

std::vector<uint8_t> Taken;

// Waits for a key as the programs do, then takes every byte waiting.
void TakeAllAfterAWait() {
  console::StartConsole();
  Taken.clear();
  while (!console::KeyWaiting()) {
  }
  while (console::KeyWaiting()) Taken.push_back(console::TakeKey());
  console::ExitProgram(0);
}

TEST(Keyboard, DeliversPcKeyBytesForTerminalKeys) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<uint8_t> Keys;
  };
  const Case kCases[] = {
      {"letter", "a", {'a'}},
      {"Enter", "\r", {13}},
      {"several keys in one read", "xyz", {'x', 'y', 'z'}},
      {"Up as an extended key", "\x1b[A", {0, 72}},
      {"Up, then a letter", "\x1b[Aq", {0, 72, 'q'}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    scripted::Type(At(Ms(5)), c.Bytes);
    EXPECT_EQ(RunProgram(TakeAllAfterAWait).End, RunEnd::Exited);
    EXPECT_EQ(Taken, c.Keys);
  }
}

TEST(Keyboard, ALoneEscapeIsEscOnceTheSequenceTimeoutHasPassed) {
  scripted::Type(At(Ms(5)), "\x1b");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    EXPECT_EQ(console::TakeKey(), 27);
    EXPECT_EQ(scripted::NowNs(), Ms(5) + terminal::kSequenceTimeoutNs);
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
}

TEST(Keyboard, KeyWaitingTakesNothingAndTakeKeyTakesBothBytesOfAnExtendedKey) {
  scripted::Type(At(0), "\x1b[B");
  RunProgram([] {
    console::StartConsole();
    console::PauseMs(100);
    EXPECT_TRUE(console::KeyWaiting());
    EXPECT_TRUE(console::KeyWaiting());
    EXPECT_EQ(console::TakeKey(), 0);
    EXPECT_TRUE(console::KeyWaiting());
    EXPECT_EQ(console::TakeKey(), 80);
    EXPECT_FALSE(console::KeyWaiting());
    console::ExitProgram(0);
  });
}

TEST(Keyboard, AFullQueueDropsFurtherKeysAndNeverHalfAnExtendedKey) {
  // 63 letters leave room for one byte: the Up key (two bytes) is dropped
  // whole, the letter after it still fits.
  scripted::Type(At(0), std::string(63, 'a') + "\x1b[A" + "b" + "c");
  RunProgram(TakeAllAfterAWait);
  std::vector<uint8_t> expected(63, 'a');
  expected.push_back('b');
  EXPECT_EQ(Taken, expected);
}

TEST(Keyboard, KeysTypedBeforeTheFirstWaitAreWaitingAtOnce) {
  scripted::Type(At(0), "k");
  const scripted::RunResult result = RunProgram(TakeAllAfterAWait);
  EXPECT_EQ(Taken, std::vector<uint8_t>{'k'});
  EXPECT_EQ(result.EndNs, 0);
}

TEST(KeyWaiting, APollingLoopSleepsUntilTheKeyArrives) {
  scripted::Type(At(Ms(5000)), "z");
  const scripted::RunResult result = RunProgram(TakeAllAfterAWait);
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(Taken, std::vector<uint8_t>{'z'});
  EXPECT_EQ(result.EndNs, Ms(5000));
  EXPECT_EQ(scripted::WaitCount(), 1u);
  // 30, and the four of the start's cursor-style query (the query, the clock, the answer read, the leave bytes).
  EXPECT_LT(result.HostCalls, 34u);
}

TEST(KeyWaiting, APollingLoopWithNothingToComeEndsTheScript) {
  EXPECT_EQ(RunProgram(TakeAllAfterAWait).End, RunEnd::ScriptExhausted);
}

TEST(KeyWaiting, APausedPollLoopAsTheViewerWaitsSeesTheKeyInTime) {
  // Fifty pauses of 100 ms with a poll after each, then polling alone.
  scripted::Type(At(Ms(7250)), "v");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    bool isKey = console::KeyWaiting();
    for (int pause = 0; pause < 50 && !isKey; ++pause) {
      console::PauseMs(100);
      isKey = console::KeyWaiting();
    }
    while (!console::KeyWaiting()) {
    }
    EXPECT_EQ(console::TakeKey(), 'v');
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.EndNs, Ms(7250));
  EXPECT_LT(result.HostCalls, 50u * 10 + 30);
}

TEST(KeyWaiting, ABusyLoopOfTwoDifferentPollsIsCaughtAsSpinning) {
  // Neither poll repeats itself, so the console never sleeps: the scripted
  // host must end such a run rather than hang.
  scripted::SetSpinLimit(5000);
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    for (;;) {
      console::KeyWaiting();
      console::MoveCursor(1, 1);
    }
  });
  EXPECT_EQ(result.End, RunEnd::Spinning);
}

TEST(CtrlBreak, AtTakeKeyEmptiesTheQueueEchoesAndEndsWith255) {
  struct Case {
    const char* Name;
    bool IsKeyByte;  // Ctrl-C typed in the terminal, or an interrupt from outside
  };
  constexpr Case kCases[] = {{"Ctrl-C byte", true}, {"interrupt signal", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    scripted::Type(At(Ms(10)), "xy");
    if (c.IsKeyByte) {
      scripted::Type(At(Ms(20)), "\x03");
    } else {
      scripted::CtrlBreak(At(Ms(20)));
    }
    const scripted::RunResult result = RunProgram([] {
      console::StartConsole();
      console::MoveCursor(1, 3);
      console::WriteText("waiting");
      console::PauseMs(50);
      EXPECT_TRUE(console::KeyWaiting());
      console::TakeKey();
      ADD_FAILURE() << "TakeKey returned after a Ctrl-Break";
      console::ExitProgram(0);
    });
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.ExitCode, 255);
    EXPECT_EQ(consoletest::TopRows(4), (std::vector<std::string>{"", "", "waiting^C", ""}));
    EXPECT_EQ(console::CursorColumn(), 1);
    EXPECT_EQ(console::CursorRow(), 4);
    EXPECT_TRUE(console::IsKeyQueueEmpty());
    // The echo reached the terminal in the final frame.
    ASSERT_FALSE(scripted::Frames().empty());
    EXPECT_EQ(consoletest::Trimmed(scripted::ScreenRows(scripted::Frames().back()))[2], "waiting^C");
    EXPECT_TRUE(scripted::IsTerminalRestored());
  }
}

TEST(CtrlBreak, ABlockedTakeKeyGoesOnAtOnce) {
  scripted::Type(At(Ms(300)), "\x03");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::TakeKey();
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(result.EndNs, Ms(300));
}

TEST(CtrlBreak, AWaitingPollLoopEndsAtOnce) {
  scripted::Type(At(Ms(300)), "\x03");
  const scripted::RunResult result = RunProgram(TakeAllAfterAWait);
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(result.EndNs, Ms(300));
}

TEST(CtrlBreak, AtTextOutputEchoesInsteadOfTheText) {
  scripted::CtrlBreak(At(Ms(10)));
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::SetCurrentAttribute(0x1F);
    console::MoveCursor(5, 25);
    console::PauseMs(20);
    console::WriteText("never");
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.ExitCode, 255);
  const std::vector<std::string> rows = consoletest::Trimmed(scripted::ScreenRows());
  // The line break after the echo scrolls the last row up.
  EXPECT_EQ(rows[23], "    ^C");
  EXPECT_EQ(rows[24], "");
  EXPECT_EQ(scripted::AttributeAt(23, 4), 0x1F);
  EXPECT_EQ(scripted::AttributeAt(24, 0), 0x1F);
}

TEST(CtrlBreak, IsActedOnEvenWhileIoStatusIsSet) {
  scripted::Type(At(Ms(10)), "\x03");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::PauseMs(20);
    console::RecordIoStatus(console::kAccessDenied);
    console::WriteNumber(7);
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(consoletest::TopRows(1)[0], "^C");
}

TEST(CtrlBreak, IsOnlyNotedByTheClockAndPauses) {
  scripted::Type(At(Ms(10)), "\x03");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::PauseMs(100);
    for (int i = 0; i < 5; ++i) console::ClockHundredths();
    EXPECT_EQ(scripted::NowNs(), console::TickStartNs(3));
    EXPECT_TRUE(console::KeyWaiting());
    console::MoveCursor(1, 2);
    console::TakeKey();
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(consoletest::TopRows(3), (std::vector<std::string>{"", "^C", ""}));
}

TEST(CtrlZ, SuspendsAndThenSendsTheWholeScreenAgain) {
  scripted::Type(At(Ms(100)), "\x1a");
  scripted::Type(At(Ms(200)), "q");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::WriteText("picture");
    EXPECT_EQ(console::TakeKey(), 'q');
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(scripted::SuspendCount(), 1);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  // First picture; the tidy exit bytes before stopping; the whole picture again; the end.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1].TimeNs, Ms(100));
  EXPECT_EQ(frames[2].TimeNs, Ms(100));
  EXPECT_EQ(frames[2].Bytes, frames[0].Bytes);
}

}  // namespace

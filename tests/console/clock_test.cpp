// The tick clock, pauses and the cheap polling of the clock, on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/console_internal.h"
#include "tests/support/scripted_host.h"

namespace {

using console::HundredthsOfTick;
using console::kTicksPerDay;
using console::TickAt;
using console::TickStartNs;
using scripted::Ms;
using scripted::RunEnd;
using scripted::RunProgram;

// The programs' tick wait: a fresh reading, then reading until it changes.
void WaitTicks(uint16_t count) {
  while (count > 0) {
    const uint8_t last = console::ClockHundredths();
    while (console::ClockHundredths() == last) {
    }
    --count;
  }
}

TEST(TickClock, TicksFollowTheTimerRate) {
  struct Case {
    int64_t DayNs;
    uint64_t Tick;
  };
  constexpr Case kCases[] = {
      {0, 0},
      {54'925'000, 0},            // just before the first tick ends (54.9254 ms)
      {54'926'000, 1},
      {1'000'000'000, 18},        // 18.2065 ticks a second
      {3'600'000'000'000, 65543},
      {-5, 0},                    // a time before midnight counts as midnight
  };
  for (const Case& c : kCases) EXPECT_EQ(TickAt(c.DayNs), c.Tick) << c.DayNs;
}

TEST(TickClock, TickStartIsTheFirstNanosecondOfTheTick) {
  constexpr uint64_t kTicks[] = {1, 2, 17, 18, 65543, kTicksPerDay - 1, kTicksPerDay, kTicksPerDay + 1, 10'000'000};
  EXPECT_EQ(TickStartNs(0), 0);
  for (uint64_t tick : kTicks) {
    EXPECT_EQ(TickAt(TickStartNs(tick)), tick) << tick;
    EXPECT_EQ(TickAt(TickStartNs(tick) - 1), tick - 1) << tick;
  }
}

TEST(TickClock, HundredthsChangeOnEveryTickOfTheDayAndAcrossMidnight) {
  // Within the day each tick moves the hundredths on by 5 or 6 (54.9 ms);
  // the last tick of the day is 23:59:59.79, and the next one is midnight.
  for (uint64_t tick = 0; tick < 2 * static_cast<uint64_t>(kTicksPerDay) + 2; ++tick) {
    const int step = (HundredthsOfTick(tick + 1) - HundredthsOfTick(tick) + 100) % 100;
    const bool isMidnight = (tick + 1) % kTicksPerDay == 0;
    if (isMidnight) {
      ASSERT_EQ(HundredthsOfTick(tick), 79) << tick;
      ASSERT_EQ(HundredthsOfTick(tick + 1), 0) << tick;
    } else {
      ASSERT_TRUE(step == 5 || step == 6) << tick << " step " << step;
    }
  }
  EXPECT_EQ(HundredthsOfTick(18), 98);  // 0.98 s
  EXPECT_EQ(HundredthsOfTick(19), 4);   // 1.04 s
}

// Every change that a busy poll sees: the value and the virtual time.
struct Change {
  uint8_t Value;
  int64_t TimeNs;
};

// Polls ClockHundredths without pause and notes the first `wanted` changes.
scripted::RunResult NoteClockChanges(size_t wanted, std::vector<Change>& changes) {
  changes.clear();
  return RunProgram([wanted, &changes] {
    console::StartConsole();
    uint8_t last = console::ClockHundredths();
    while (changes.size() < wanted) {
      const uint8_t now = console::ClockHundredths();
      if (now != last) changes.push_back(Change{now, scripted::NowNs()});
      last = now;
    }
    console::ExitProgram(0);
  });
}

TEST(ClockHundredths, ChangesExactlyOncePerTickAtItsBoundary) {
  struct Case {
    const char* Name;
    int64_t TimeOfDayNs;
  };
  const Case kCases[] = {
      {"midnight", 0},
      {"noon, mid-tick", 43'200'000'000'000 + 20'000'000},
      {"across midnight", TickStartNs(kTicksPerDay - 40) + 1'000'000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    scripted::SetMidnightOffset(c.TimeOfDayNs);
    std::vector<Change> changes;
    const scripted::RunResult result = NoteClockChanges(300, changes);
    ASSERT_EQ(result.End, RunEnd::Exited);
    ASSERT_EQ(changes.size(), 300u);
    const uint64_t firstTick = TickAt(c.TimeOfDayNs) + 1;
    for (size_t i = 0; i < changes.size(); ++i) {
      const uint64_t tick = firstTick + i;
      ASSERT_EQ(changes[i].TimeNs, TickStartNs(tick) - c.TimeOfDayNs) << i;
      ASSERT_EQ(changes[i].Value, HundredthsOfTick(tick)) << i;
    }
    // Three readings and a handful of host calls per tick, not a spin.
    EXPECT_LT(result.HostCalls, 300u * 16);
  }
}

// Starts at a set moment inside a tick and waits `ticks` ticks; notes when the wait started.
scripted::RunResult WaitTicksFromMidTick(uint16_t ticks, int64_t& waitStartNs) {
  return RunProgram([ticks, &waitStartNs] {
    console::StartConsole();
    console::PauseMs(100);  // tick 1 at 54.9 ms, tick 2 at 109.8 ms: 100 ms is mid-tick
    waitStartNs = scripted::NowNs();
    WaitTicks(ticks);
    console::ExitProgram(0);
  });
}

TEST(ClockHundredths, AWaitOfNTicksEndsAtTheNthTickBoundary) {
  for (uint16_t ticks : {uint16_t{0}, uint16_t{1}, uint16_t{4}, uint16_t{5}, uint16_t{100}}) {
    SCOPED_TRACE(ticks);
    int64_t waitStartNs = 0;
    const scripted::RunResult result = WaitTicksFromMidTick(ticks, waitStartNs);
    ASSERT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(waitStartNs, Ms(100));
    const int64_t expectedEndNs = ticks == 0 ? Ms(100) : TickStartNs(TickAt(Ms(100)) + ticks);
    EXPECT_EQ(result.EndNs, expectedEndNs);
    EXPECT_LE(scripted::WaitCount(), 2u + 2u * ticks);
  }
}

// Two readings come back at once; the third identical one sleeps to the tick,
// unless another console call or a screen change came in between (`actionBetween`).
void ReadAroundAnAction(void (*actionBetween)()) {
  console::StartConsole();
  console::PauseMs(10);
  const uint8_t first = console::ClockHundredths();
  EXPECT_EQ(console::ClockHundredths(), first);
  EXPECT_EQ(scripted::NowNs(), Ms(10));
  actionBetween();
  EXPECT_EQ(console::ClockHundredths(), first);
  EXPECT_EQ(console::ClockHundredths(), first);
  EXPECT_EQ(scripted::NowNs(), Ms(10));
  EXPECT_NE(console::ClockHundredths(), first);
  EXPECT_EQ(scripted::NowNs(), TickStartNs(1));
  console::ExitProgram(0);
}

TEST(ClockHundredths, OnlyTheThirdIdenticalReadingInARowWaits) {
  struct Case {
    const char* Name;
    void (*Action)();
  };
  const Case kCases[] = {
      {"a cursor move", [] { console::MoveCursor(2, 2); }},
      {"text output", [] { console::WriteText("t"); }},
      {"a key poll", [] { console::KeyWaiting(); }},
      {"a cell written as the image library writes", [] { pcscreen::TextCellMemory(pcscreen::kColourSegment)[0] = 'A'; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RunProgram([&c] { ReadAroundAnAction(c.Action); }).End, RunEnd::Exited);
  }
}

// Keys typed during a sleeping clock read are in the queue after it.
void WaitTicksThenLookForKeys() {
  console::StartConsole();
  WaitTicks(10);
  EXPECT_TRUE(console::KeyWaiting());
  EXPECT_EQ(console::TakeKey(), 'k');
  console::ExitProgram(0);
}

TEST(ClockHundredths, KeysTypedWhileItSleepsAreQueued) {
  scripted::Type(scripted::At(Ms(200)), "k");
  const scripted::RunResult result = RunProgram(WaitTicksThenLookForKeys);
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.EndNs, TickStartNs(10));
}

// One pause of `length` milliseconds.
void PauseOnce(uint16_t length) {
  console::StartConsole();
  console::PauseMs(length);
  console::ExitProgram(0);
}

TEST(PauseMs, LastsExactlyThatLongAndSleeps) {
  for (uint16_t length : {uint16_t{0}, uint16_t{1}, uint16_t{100}, uint16_t{65535}}) {
    SCOPED_TRACE(length);
    const scripted::RunResult result = RunProgram([length] { PauseOnce(length); });
    ASSERT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.EndNs, Ms(length));
    EXPECT_LE(scripted::WaitCount(), 1u);
  }
}

TEST(PauseMs, KeysThatArriveDuringThePauseWaitInTheQueue) {
  scripted::Type(scripted::At(Ms(30)), "a");
  scripted::Type(scripted::At(Ms(60)), "b");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::PauseMs(100);
    EXPECT_EQ(scripted::NowNs(), Ms(100));
    EXPECT_TRUE(console::KeyWaiting());
    EXPECT_EQ(console::TakeKey(), 'a');
    EXPECT_EQ(console::TakeKey(), 'b');
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.EndNs, Ms(100));
}

TEST(PauseMs, APauseRightAfterTheLastOneEndedContinuesItsSchedule) {
  struct Case {
    const char* Name;
    int64_t ResumeNs;  // when the program pauses again, after the first pause of 100 ms
    int64_t EndNs;     // when the second pause of 100 ms ends
  };
  const Case cases[] = {
      {"at once", Ms(100), Ms(200)},
      {"a wake-up half a millisecond late", Ms(100) + 500'000, Ms(200)},
      {"just within the slack", Ms(101), Ms(200)},
      {"after other work", Ms(103), Ms(203)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A key that comes then lets the program wait until that moment.
    scripted::Type(scripted::At(c.ResumeNs), "k");
    const scripted::RunResult result = RunProgram([] {
      console::StartConsole();
      console::PauseMs(100);
      console::TakeKey();
      console::PauseMs(100);
      console::ExitProgram(0);
    });
    EXPECT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.EndNs, c.EndNs);
  }
}

}  // namespace

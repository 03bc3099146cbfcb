// The time of day as the PC's timer tick gives it, and pauses.
//
// The hundredths field changes once per timer tick (65536 / 1193182 s, about
// 54.9 ms) and never more often, so every pause that counts changes of it has
// its original length.
#include "console/console.h"
#include "console_internal.h"
#include "host/host.h"

namespace console {
namespace {


int64_t TimeOfDayAtStartNs = 0;  // the host's time of day when NowNs gave 0
uint64_t LastTick = 0;           // the tick of the last ClockHundredths
int SameTickReadings = 0;        // how many reads in a row gave LastTick
int64_t LastPauseEndNs = -1;     // when the last PauseMs was due to end

// A pause that begins this soon after the last one was due to end continues
// it: the wake-up from a wait is a little late each time, and a program that
// pauses in a loop (the viewer looks at the keyboard between its pauses)
// would otherwise fall behind by that much with every pause.
constexpr int64_t kPauseChainSlackNs = 1'000'000;

// The absolute tick now.
uint64_t CurrentTick() { return TickAt(TimeOfDayAtStartNs + host::NowNs()); }

}  // namespace

uint64_t TickAt(int64_t dayNs) {
  if (dayNs < 0) dayNs = 0;
  const unsigned __int128 clocks = static_cast<unsigned __int128>(dayNs) * kTimerHz;
  return static_cast<uint64_t>(clocks / (kTimerDivisor * host::kNsPerSecond));
}

int64_t TickStartNs(uint64_t tick) {
  // The first nanosecond whose tick is `tick`: the product rounded up.
  const unsigned __int128 product = static_cast<unsigned __int128>(tick) * kTimerDivisor * host::kNsPerSecond;
  return static_cast<int64_t>((product + kTimerHz - 1) / kTimerHz);
}

uint8_t HundredthsOfTick(uint64_t tick) {
  // The BIOS count wraps at midnight; DOS turns it into hundredths of the day.
  const uint64_t dayTick = tick % kTicksPerDay;
  const uint64_t hundredthsOfDay = dayTick * kTimerDivisor * 100 / kTimerHz;
  return static_cast<uint8_t>(hundredthsOfDay % 100);
}

void StartClock() {
  TimeOfDayAtStartNs = host::MidnightOffsetNs();
  LastTick = 0;
  SameTickReadings = 0;
  LastPauseEndNs = -1;
}

void ResetClock() {
  TimeOfDayAtStartNs = 0;
  LastTick = 0;
  SameTickReadings = 0;
  LastPauseEndNs = -1;
}

uint8_t ClockHundredths() {
  const bool isScreenChanged = FlushScreen();
  const bool isRepeat = !isScreenChanged && PreviousCall() == ConsoleCall::ClockRead;
  uint64_t tick = CurrentTick();
  SameTickReadings = (isRepeat && tick == LastTick) ? SameTickReadings + 1 : 1;
  if (SameTickReadings >= 3) {
    // A third identical reading in a row: a busy poll would see nothing new
    // before the next tick, so sleep until it instead of spinning.
    const int64_t boundaryNs = TickStartNs(LastTick + 1) - TimeOfDayAtStartNs;
    while (tick == LastTick) {
      WaitForConsoleInput(boundaryNs);
      tick = CurrentTick();
    }
    SameTickReadings = 1;
  }
  LastTick = tick;
  NoteCall(ConsoleCall::ClockRead);
  return HundredthsOfTick(tick);
}

void PauseMs(uint16_t milliseconds) {
  FlushScreen();
  NoteCall(ConsoleCall::Other);
  const int64_t nowNs = host::NowNs();
  const bool isChained =
      LastPauseEndNs >= 0 && nowNs >= LastPauseEndNs && nowNs - LastPauseEndNs <= kPauseChainSlackNs;
  const int64_t endNs = (isChained ? LastPauseEndNs : nowNs) + static_cast<int64_t>(milliseconds) * host::kNsPerMs;
  LastPauseEndNs = endNs;
  while (host::NowNs() < endNs) WaitForConsoleInput(endNs);
}

}  // namespace console

// The console's tick clock on the real terminal host: the demo's
// WaitTicks(1), 100 times in a row on a pseudo-terminal, each end timed
// with the monotonic clock.
//
//   clock_probe
//     prints: tick <mean ms> <shortest ms> <longest ms> <ticks>
#include <unistd.h>

#include <cstdio>

#include "bench/pty_session.h"
#include "console/console.h"
#include "demo/demo.h"
#include "screenlib/screenlib.h"

namespace {

constexpr int kTicks = 100;
constexpr int64_t kRunWaitNs = 20'000'000'000;
constexpr int64_t kQuietNs = 50'000'000;

int ResultPipe[2] = {-1, -1};
int64_t TickEndsNs[kTicks + 1];

// In the child, on the pty: the console started as the demo starts it, a
// first wait to reach a tick's edge, then the timed ones.
void MeasureTicks() {
  close(ResultPipe[0]);
  console::StartConsole();
  screenlib::InitVideo();
  demo::WaitTicks(1);
  TickEndsNs[0] = bench::NowNs();
  for (int tick = 1; tick <= kTicks; ++tick) {
    demo::WaitTicks(1);
    TickEndsNs[tick] = bench::NowNs();
  }
  const bool isSent = write(ResultPipe[1], TickEndsNs, sizeof TickEndsNs) == static_cast<ssize_t>(sizeof TickEndsNs);
  console::ExitProgram(isSent ? 0 : 1);
}

}  // namespace

int main() {
  if (pipe(ResultPipe) != 0) return 1;
  bench::PtySession session{};
  if (!bench::StartRoutine(MeasureTicks, session)) return 1;
  close(ResultPipe[1]);
  const int64_t endNs = bench::NowNs() + kRunWaitNs;
  while (!session.IsEnded && bench::NowNs() < endNs) bench::AwaitQuiet(session, kQuietNs, endNs);
  const int status = bench::EndSession(session);
  const bool isRead = read(ResultPipe[0], TickEndsNs, sizeof TickEndsNs) == static_cast<ssize_t>(sizeof TickEndsNs);
  if (!isRead) {
    std::fprintf(stderr, "clock_probe: no result (status %d)\n", status);
    std::printf("tick none\n");
    return 1;
  }
  double shortest = 1e9;
  double longest = 0;
  for (int tick = 1; tick <= kTicks; ++tick) {
    const double ms = static_cast<double>(TickEndsNs[tick] - TickEndsNs[tick - 1]) / 1e6;
    shortest = ms < shortest ? ms : shortest;
    longest = ms > longest ? ms : longest;
  }
  const double mean = static_cast<double>(TickEndsNs[kTicks] - TickEndsNs[0]) / 1e6 / kTicks;
  std::printf("tick %.4f %.3f %.3f %d\n", mean, shortest, longest, kTicks);
  return 0;
}

// Times a real program on a pseudo-terminal: from the start to its first
// frame, from a key to the next frame, and from its first frame to the
// next one (the demo's prompt). Any program serves, the plain peer too.
//
//   pty_probe startup RUNS PROGRAM [ARGUMENT...]
//     prints: startup <median ms> <min ms> <max ms> <runs>
//   pty_probe keys COUNT QUIET_MS SPREAD_MS PROGRAM [ARGUMENT...]
//     after the first frame, up to COUNT times: waits until the program has
//     written nothing for QUIET_MS, waits a further share of SPREAD_MS (so
//     the keys fall at every phase of the program's own clock), types a
//     space and times the first byte after it.
//     prints: keys <median ms> <min ms> <max ms> <keys answered>
//   pty_probe prompt PROGRAM [ARGUMENT...]
//     the time from the first frame to the next, then a key's time to the
//     frame after that.
//     prints: prompt <seconds> <key ms>
//   pty_probe beyond ticks|PAUSE_MS COUNT QUIET_MS SPREAD_MS PROGRAM [ARGUMENT...]
//     as keys, and for each key also the time from the end of the wait in
//     which it arrived to the first byte after it: the end of the PC timer
//     tick (the demo looks at the keyboard once a tick), or of the pause of
//     PAUSE_MS that began with the last frame (the viewer's pauses, chained).
//     prints: keys ... and beyond <median ms> <min ms> <max ms> <keys answered>
//   pty_probe frame RUNS TEXT PROGRAM [ARGUMENT...]
//     start to the output that holds TEXT (a piece's name on the status
//     line: its first frame, however long the file took to read).
//     prints: frame <median ms> <min ms> <max ms> <runs>
//   pty_probe quit RUNS q|ctrl-c PROGRAM [ARGUMENT...]
//     types the key as the first byte comes (scrtool view has taken the
//     terminal and starts reading its file), and times it to the program's end.
//     prints: quit <median ms> <min ms> <max ms> <runs> <exit code, -1 when the runs differ>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/pty_session.h"

namespace {

constexpr int kMaxSamples = 256;
constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kFirstFrameWaitNs = 5'000 * kNsPerMs;
constexpr int64_t kKeyAnswerWaitNs = 2'000 * kNsPerMs;
constexpr int64_t kPromptWaitNs = 10'000 * kNsPerMs;
constexpr int64_t kPromptQuietNs = 100 * kNsPerMs;
constexpr int64_t kLongQuietWaitNs = 30'000 * kNsPerMs;
constexpr int64_t kEndWaitNs = 10'000 * kNsPerMs;
constexpr int64_t kPauseChainSlackNs = 1 * kNsPerMs;  // the console's: a pause this soon after one continues it

// Times noted by a probe, in milliseconds.
struct Samples {
  double Values[kMaxSamples];
  int Count;
};

// Notes one sample.
void AddSample(Samples& samples, int64_t ns) {
  if (samples.Count < kMaxSamples) samples.Values[samples.Count++] = static_cast<double>(ns) / kNsPerMs;
}

// Prints `name`, then the median, least and greatest sample and their number.
void PrintSamples(const char* name, Samples& samples) {
  if (samples.Count == 0) {
    std::printf("%s none\n", name);
    return;
  }
  std::sort(samples.Values, samples.Values + samples.Count);
  const int half = samples.Count / 2;
  const double median = samples.Count % 2 == 1 ? samples.Values[half]
                                               : (samples.Values[half - 1] + samples.Values[half]) / 2;
  std::printf("%s %.3f %.3f %.3f %d\n", name, median, samples.Values[0], samples.Values[samples.Count - 1],
              samples.Count);
}

// Sleeps `ns` nanoseconds.
void SleepNs(int64_t ns) {
  timespec pause{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

// Start to first byte, `runs` times.
int ProbeStartup(int runs, char* const* argv) {
  Samples samples{{}, 0};
  for (int run = 0; run < runs; ++run) {
    bench::PtySession session{};
    int64_t startNs = 0;
    if (!bench::StartProgram(argv, session, startNs)) return 1;
    const int64_t firstNs = bench::AwaitOutput(session, startNs + kFirstFrameWaitNs);
    if (firstNs >= 0) AddSample(samples, firstNs - startNs);
    bench::EndSession(session);
  }
  PrintSamples("startup", samples);
  return samples.Count == runs ? 0 : 1;
}

// Start to the output holding `text`, `runs` times.
int ProbeFrame(int runs, const char* text, char* const* argv) {
  Samples samples{{}, 0};
  for (int run = 0; run < runs; ++run) {
    bench::PtySession session{};
    int64_t startNs = 0;
    if (!bench::StartProgram(argv, session, startNs)) return 1;
    const int64_t frameNs = bench::AwaitText(session, text, startNs + kFirstFrameWaitNs);
    if (frameNs >= 0) AddSample(samples, frameNs - startNs);
    bench::EndSession(session);
  }
  PrintSamples("frame", samples);
  return samples.Count == runs ? 0 : 1;
}

// `key` typed at the first byte, to the program's end, `runs` times; the
// exit code the runs shared is printed after the times.
int ProbeQuit(int runs, const char* key, char* const* argv) {
  Samples samples{{}, 0};
  int sharedCode = -2;  // none yet
  for (int run = 0; run < runs; ++run) {
    bench::PtySession session{};
    int64_t startNs = 0;
    if (!bench::StartProgram(argv, session, startNs)) return 1;
    if (bench::AwaitOutput(session, startNs + kFirstFrameWaitNs) >= 0) {
      const int64_t sentNs = bench::NowNs();
      const int64_t endNs = bench::SendKeys(session, key, std::strlen(key))
                                ? bench::AwaitEnd(session, sentNs + kEndWaitNs)
                                : -1;
      if (endNs >= 0) AddSample(samples, endNs - sentNs);
    }
    const int status = bench::EndSession(session);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    sharedCode = sharedCode == -2 || sharedCode == code ? code : -1;
  }
  PrintSamples("quit", samples);
  std::printf("quit_code %d\n", sharedCode);
  return samples.Count == runs ? 0 : 1;
}

// Local time of day now, in nanoseconds since midnight, as the console reads it.
int64_t ReadTimeOfDayNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const int64_t seconds = (static_cast<int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
  return seconds * 1'000'000'000 + now.tv_nsec;
}

// The monotonic moment of the next PC timer tick (65536 / 1193182 s, counted
// from midnight) after the monotonic moment `nowNs`.
int64_t FindNextTickNs(int64_t nowNs) {
  constexpr unsigned __int128 kTickNumerator = static_cast<unsigned __int128>(65536) * 1'000'000'000;
  constexpr uint64_t kTimerHz = 1193182;
  const int64_t dayNs = ReadTimeOfDayNs();
  const int64_t offsetNs = bench::NowNs() - nowNs;  // the time of day was read this much later
  const auto tick = static_cast<uint64_t>(static_cast<unsigned __int128>(dayNs - offsetNs) * kTimerHz / kTickNumerator);
  const auto nextDayNs = static_cast<int64_t>(((tick + 1) * kTickNumerator + kTimerHz - 1) / kTimerHz);
  return nowNs + (nextDayNs - (dayNs - offsetNs));
}

// A key after each quiet spell, timed to the first byte that answers it, and
// that time beyond the end of the wait it arrived in: the next timer tick
// (`pauseNs` 0) or the end of the chain of pauses of `pauseNs` that began
// with the last frame: the program starts its first pause as the one write
// of a frame returns, which a large frame does only once most of it is read,
// so the chain starts at the frame's last byte; but a frame that answers a
// key within a millisecond of the pause's end continues that pause's
// schedule, as the console does.
int ProbeBeyond(int64_t pauseNs, int count, int64_t quietNs, int64_t spreadNs, char* const* argv) {
  Samples keys{{}, 0};
  Samples beyond{{}, 0};
  bench::PtySession session{};
  int64_t startNs = 0;
  if (!bench::StartProgram(argv, session, startNs)) return 1;
  int64_t frameNs = bench::AwaitOutput(session, startNs + kFirstFrameWaitNs);
  bool isScheduleContinued = false;
  if (frameNs >= 0) {
    for (int key = 0; key < count && !session.IsEnded; ++key) {
      const int64_t lastByteNs = bench::AwaitQuiet(session, quietNs, bench::NowNs() + kLongQuietWaitNs);
      if (session.IsEnded) break;
      if (!isScheduleContinued && lastByteNs > frameNs) frameNs = lastByteNs;
      SleepNs(spreadNs * (2 * key + 1) / (2 * count));
      const int64_t sentNs = bench::NowNs();
      if (!bench::SendKeys(session, " ", 1)) break;
      const int64_t waitEndNs = pauseNs == 0 ? FindNextTickNs(sentNs)
                                             : frameNs + ((sentNs - frameNs) / pauseNs + 1) * pauseNs;
      const int64_t answerNs = bench::AwaitOutput(session, sentNs + kKeyAnswerWaitNs);
      if (answerNs < 0) break;
      AddSample(keys, answerNs - sentNs);
      AddSample(beyond, answerNs - waitEndNs);
      isScheduleContinued = pauseNs > 0 && answerNs >= waitEndNs && answerNs - waitEndNs <= kPauseChainSlackNs;
      frameNs = isScheduleContinued ? waitEndNs : answerNs;
    }
  }
  bench::EndSession(session);
  PrintSamples("keys", keys);
  PrintSamples("beyond", beyond);
  return beyond.Count > 0 ? 0 : 1;
}

// A key after each quiet spell, timed to the first byte that answers it.
int ProbeKeys(int count, int64_t quietNs, int64_t spreadNs, char* const* argv) {
  Samples samples{{}, 0};
  bench::PtySession session{};
  int64_t startNs = 0;
  if (!bench::StartProgram(argv, session, startNs)) return 1;
  if (bench::AwaitOutput(session, startNs + kFirstFrameWaitNs) >= 0) {
    for (int key = 0; key < count && !session.IsEnded; ++key) {
      bench::AwaitQuiet(session, quietNs, bench::NowNs() + kLongQuietWaitNs);
      if (session.IsEnded) break;
      SleepNs(spreadNs * (2 * key + 1) / (2 * count));
      const int64_t sentNs = bench::NowNs();
      if (!bench::SendKeys(session, " ", 1)) break;
      const int64_t answerNs = bench::AwaitOutput(session, sentNs + kKeyAnswerWaitNs);
      if (answerNs < 0) break;
      AddSample(samples, answerNs - sentNs);
    }
  }
  bench::EndSession(session);
  PrintSamples("keys", samples);
  return samples.Count > 0 ? 0 : 1;
}

// First frame to the next, then a key to the frame after it.
int ProbePrompt(char* const* argv) {
  bench::PtySession session{};
  session.IsAnsweringDeviceAttributes = true;
  int64_t startNs = 0;
  if (!bench::StartProgram(argv, session, startNs)) return 1;
  const int64_t firstNs = bench::AwaitOutput(session, startNs + kFirstFrameWaitNs);
  bench::AwaitQuiet(session, kPromptQuietNs, bench::NowNs() + kPromptWaitNs);
  const int64_t promptNs = firstNs < 0 ? -1 : bench::AwaitOutput(session, firstNs + kPromptWaitNs);
  int64_t keyNs = -1;
  if (promptNs >= 0) {
    bench::AwaitQuiet(session, kPromptQuietNs, bench::NowNs() + kPromptWaitNs);
    const int64_t sentNs = bench::NowNs();
    if (bench::SendKeys(session, " ", 1)) {
      const int64_t answerNs = bench::AwaitOutput(session, sentNs + kKeyAnswerWaitNs);
      if (answerNs >= 0) keyNs = answerNs - sentNs;
    }
  }
  bench::EndSession(session);
  if (promptNs < 0 || keyNs < 0) {
    std::printf("prompt none\n");
    return 1;
  }
  std::printf("prompt %.4f %.3f\n", static_cast<double>(promptNs - firstNs) / 1e9, static_cast<double>(keyNs) / kNsPerMs);
  return 0;
}

// Says how to call the probe.
int ShowUsage() {
  std::fprintf(stderr,
               "usage: pty_probe startup RUNS PROGRAM [ARGUMENT...]\n"
               "       pty_probe keys COUNT QUIET_MS SPREAD_MS PROGRAM [ARGUMENT...]\n"
               "       pty_probe prompt PROGRAM [ARGUMENT...]\n"
               "       pty_probe beyond ticks|PAUSE_MS COUNT QUIET_MS SPREAD_MS PROGRAM [ARGUMENT...]\n"
               "       pty_probe frame RUNS TEXT PROGRAM [ARGUMENT...]\n"
               "       pty_probe quit RUNS q|ctrl-c PROGRAM [ARGUMENT...]\n");
  return 2;
}

// A whole number from 1 to `most`, or 0 when `text` is not one.
int ReadCount(const char* text, int most) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= most ? static_cast<int>(value) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "startup") == 0) {
    const int runs = ReadCount(argv[2], kMaxSamples);
    return runs > 0 ? ProbeStartup(runs, argv + 3) : ShowUsage();
  }
  if (argc >= 6 && std::strcmp(argv[1], "keys") == 0) {
    const int count = ReadCount(argv[2], kMaxSamples);
    const int quietMs = ReadCount(argv[3], 60'000);
    const int spreadMs = ReadCount(argv[4], 60'000);
    if (count == 0 || quietMs == 0 || spreadMs == 0) return ShowUsage();
    return ProbeKeys(count, quietMs * kNsPerMs, spreadMs * kNsPerMs, argv + 5);
  }
  if (argc >= 5 && std::strcmp(argv[1], "frame") == 0) {
    const int runs = ReadCount(argv[2], kMaxSamples);
    return runs > 0 && argv[3][0] != '\0' ? ProbeFrame(runs, argv[3], argv + 4) : ShowUsage();
  }
  if (argc >= 5 && std::strcmp(argv[1], "quit") == 0) {
    const int runs = ReadCount(argv[2], kMaxSamples);
    const bool isCtrlC = std::strcmp(argv[3], "ctrl-c") == 0;
    if (runs == 0 || (!isCtrlC && std::strcmp(argv[3], "q") != 0)) return ShowUsage();
    return ProbeQuit(runs, isCtrlC ? "\x03" : "q", argv + 4);
  }
  if (argc >= 3 && std::strcmp(argv[1], "prompt") == 0) return ProbePrompt(argv + 2);
  if (argc >= 7 && std::strcmp(argv[1], "beyond") == 0) {
    const bool isTicks = std::strcmp(argv[2], "ticks") == 0;
    const int pauseMs = isTicks ? 0 : ReadCount(argv[2], 60'000);
    const int count = ReadCount(argv[3], kMaxSamples);
    const int quietMs = ReadCount(argv[4], 60'000);
    const int spreadMs = ReadCount(argv[5], 60'000);
    if ((!isTicks && pauseMs == 0) || count == 0 || quietMs == 0 || spreadMs == 0) return ShowUsage();
    return ProbeBeyond(pauseMs * kNsPerMs, count, quietMs * kNsPerMs, spreadMs * kNsPerMs, argv + 6);
  }
  return ShowUsage();
}

// Programs on pseudo-terminals for the timing probes.
#include "bench/pty_session.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace bench {
namespace {

constexpr unsigned short kColumns = 100;
constexpr unsigned short kRows = 30;
constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kEndGraceNs = 500 * kNsPerMs;
constexpr long kPollStepNs = 5 * kNsPerMs;
constexpr size_t kMaxAwaitedText = 256;

// Forks a child on a new pty of the tests' size; the child's terminal is
// xterm-256color without other colour settings. Returns the child's pid (0
// in the child) or -1.
pid_t ForkOnPty(PtySession& session) {
  const bool isAnswering = session.IsAnsweringDeviceAttributes;
  session = PtySession{.Master = -1, .Child = -1, .IsEnded = false, .BytesRead = 0,
                       .IsAnsweringDeviceAttributes = isAnswering};
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    return 0;
  }
  if (child < 0) return -1;
  session.Master = master;
  session.Child = child;
  return child;
}

// Answers the device attributes query (CSI c) as a terminal does, as xterm
// (a VT220 without sixel) answers it: the programs ask it at start, last of
// their questions, and wait for the answer a tenth of a second at most, which
// the prompt's probe would otherwise time instead of the first frame.
void AnswerDeviceAttributes(PtySession& session, const char* bytes, size_t count) {
  static const char kQuery[] = "\x1b[c";
  static const char kAnswer[] = "\x1b[?62;22c";
  for (size_t at = 0; at + 3 <= count; ++at) {
    if (memcmp(bytes + at, kQuery, 3) == 0 && write(session.Master, kAnswer, sizeof kAnswer - 1) < 0) return;
  }
}

// Reads what waits on the pty, noting an end; returns the count read (0 at
// an end or with nothing there). The bytes stay in `bytes` for the caller.
size_t ReadOnce(PtySession& session, char* bytes, size_t capacity) {
  const ssize_t count = read(session.Master, bytes, capacity);
  if (count > 0) {
    session.BytesRead += static_cast<uint64_t>(count);
    if (session.IsAnsweringDeviceAttributes) AnswerDeviceAttributes(session, bytes, static_cast<size_t>(count));
    return static_cast<size_t>(count);
  }
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) session.IsEnded = true;  // EIO: the slave side is closed
  return 0;
}

// Reads and drops what waits on the pty, noting an end; true when bytes came.
bool DrainOnce(PtySession& session) {
  char bytes[4096];
  return ReadOnce(session, bytes, sizeof bytes) > 0;
}

// Waits for output until `deadlineNs`; true when there is some to read.
bool WaitReadable(PtySession& session, int64_t deadlineNs) {
  const int64_t leftNs = deadlineNs - NowNs();
  if (leftNs <= 0) return false;
  pollfd watched{session.Master, POLLIN, 0};
  const int timeoutMs = static_cast<int>((leftNs + kNsPerMs - 1) / kNsPerMs);
  const int ready = poll(&watched, 1, timeoutMs);
  if (ready > 0 && (watched.revents & (POLLHUP | POLLERR)) != 0 && (watched.revents & POLLIN) == 0) {
    session.IsEnded = true;
    return false;
  }
  return ready > 0;
}

}  // namespace

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool StartProgram(char* const* argv, PtySession& session, int64_t& startNs) {
  startNs = NowNs();
  const pid_t child = ForkOnPty(session);
  if (child == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  return child > 0;
}

bool StartRoutine(void (*routine)(), PtySession& session) {
  const pid_t child = ForkOnPty(session);
  if (child == 0) {
    routine();
    _exit(127);
  }
  return child > 0;
}

int64_t AwaitOutput(PtySession& session, int64_t deadlineNs) {
  while (!session.IsEnded && WaitReadable(session, deadlineNs)) {
    const int64_t arrivedNs = NowNs();
    if (DrainOnce(session)) return arrivedNs;
  }
  return -1;
}

int64_t AwaitQuiet(PtySession& session, int64_t quietNs, int64_t deadlineNs) {
  int64_t lastNs = -1;
  while (!session.IsEnded) {
    const int64_t now = NowNs();
    const int64_t quietEndNs = (lastNs < 0 ? now : lastNs) + quietNs;
    const int64_t arrivedNs = AwaitOutput(session, quietEndNs < deadlineNs ? quietEndNs : deadlineNs);
    if (arrivedNs < 0) break;
    lastNs = arrivedNs;
  }
  return lastNs;
}

int64_t AwaitText(PtySession& session, const char* text, int64_t deadlineNs) {
  const size_t length = strlen(text);
  if (length == 0 || length > kMaxAwaitedText) return -1;
  // The last bytes of the read before, so that text split over two reads is found.
  char window[kMaxAwaitedText + 4096];
  size_t kept = 0;
  while (!session.IsEnded && WaitReadable(session, deadlineNs)) {
    const int64_t arrivedNs = NowNs();
    const size_t count = ReadOnce(session, window + kept, sizeof window - kept);
    const size_t filled = kept + count;
    if (memmem(window, filled, text, length) != nullptr) return arrivedNs;
    kept = filled < length - 1 ? filled : length - 1;
    memmove(window, window + filled - kept, kept);
  }
  return -1;
}

int64_t AwaitEnd(PtySession& session, int64_t deadlineNs) {
  while (!session.IsEnded && WaitReadable(session, deadlineNs)) DrainOnce(session);
  return session.IsEnded ? NowNs() : -1;
}

bool SendKeys(PtySession& session, const char* keys, size_t count) {
  return write(session.Master, keys, count) == static_cast<ssize_t>(count);
}

int EndSession(PtySession& session) {
  if (session.Child <= 0) return -1;
  kill(session.Child, SIGTERM);
  const int64_t killNs = NowNs() + kEndGraceNs;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(session.Child, &status, WNOHANG);
    if (done == session.Child) break;
    if (NowNs() > killNs) {
      kill(session.Child, SIGKILL);
      waitpid(session.Child, &status, 0);
      break;
    }
    // Keep the pty drained, so that a program writing its last bytes is not held up.
    if (!session.IsEnded && WaitReadable(session, NowNs() + kPollStepNs) && DrainOnce(session)) continue;
    const timespec pause{0, kPollStepNs};
    nanosleep(&pause, nullptr);
  }
  close(session.Master);
  session.Master = -1;
  session.Child = -1;
  session.IsEnded = true;
  return status;
}

}  // namespace bench

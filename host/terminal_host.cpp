// The real host: the Linux terminal on standard input and output.
//
// Raw input (no echo, no line editing, Ctrl-C and Ctrl-Z as bytes, no flow
// control); output processing is left as the terminal had it, since every
// frame places its text with cursor moves. Signals reach the waiting loop
// through a self-pipe. Whatever way the process leaves, the terminal gets its
// own settings back: at exit, from the handlers of SIGTERM and SIGHUP, and
// before a fatal signal takes its course.
//
// Output never blocks: frames go into a queue and out through a descriptor
// of our own, opened on the terminal's name with O_NONBLOCK. Standard output
// shares its open file description with standard input and with the shell,
// so O_NONBLOCK set there would reach the shell too, and would stay after a
// SIGKILL; it is set there (and put back at every way out) only when the
// terminal cannot be opened by name. What the terminal does not take at once
// goes out while the program waits, polled together with the keys and the
// signals.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/host.h"
#include "terminal/renderer.h"
#include "terminal/terminal_caps.h"

namespace host {
namespace {

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;
constexpr int kErrorFd = STDERR_FILENO;
constexpr int kDefaultColumns = 80;
constexpr int kDefaultRows = 25;
constexpr int kWriteRetryMs = 100;

// Room for a frame still on its way and the next one, the last frame and
// the exit bytes at the end: the console queues no more than that.
constexpr size_t kOutputCapacity = 2 * terminal::kFrameCapacity + 4096;

// After SIGINT the program waits at most this long for the terminal to take
// what is queued, so that an interrupt ends it within half a second even
// when the terminal takes nothing. On a terminal that keeps up, SIGINT acts
// as Ctrl-C at the console's next key read or text output.
constexpr int64_t kInterruptDrainNs = 200'000'000;
constexpr int64_t kNoInterrupt = INT64_MIN;

// What a signal handler writes when it gives the terminal back, in one
// write: the terminal's reset and a fresh line for the shell. Made when the
// program is compiled, so the handler only reads a constant array.
constexpr auto kHandlerResetBytes = [] {
  constexpr std::string_view kReset = terminal::kResetBytes;
  std::array<char, kReset.size() + 2> bytes{};
  for (size_t i = 0; i < kReset.size(); ++i) bytes[i] = kReset[i];
  bytes[kReset.size()] = '\r';
  bytes[kReset.size() + 1] = '\n';
  return bytes;
}();
// CAN: ends an escape sequence that a cut-off frame left open, before the reset bytes.
constexpr char kCancelSequence[] = "\x18";

// Signals after which the terminal is restored and the signal's own action
// follows: a crash keeps its core dump or sanitizer report, and the exit
// status names the signal. Every signal whose default action ends the
// process with a core dump is here.
constexpr int kFatalSignals[] = {
    SIGSEGV, SIGBUS, SIGFPE, SIGILL,  // faults of an instruction
    SIGABRT,                          // abort(), a failed check
    SIGQUIT,                          // Ctrl-\ is a byte in raw mode, so this comes from kill
    SIGTRAP,                          // a breakpoint or a debugger's trap
    SIGSYS,                           // a system call a seccomp filter refuses
    SIGXCPU, SIGXFSZ,                 // over the CPU time or file size limit
};
constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

termios SavedMode{};  // the terminal as it was found
termios RawMode{};
volatile sig_atomic_t IsTerminalTaken = 0;
bool IsHostStarted = false;
int WakePipe[2] = {-1, -1};                 // written by handlers, read by WaitForInput
std::atomic<uint32_t> PendingEvents{0};     // HostEvent bits; lock-free, so handlers may set them
struct sigaction PreviousFatalActions[kFatalSignalCount];
char LeaveBytes[kMaxLeaveBytes];  // what SetLeaveBytes gave, written before the reset bytes
size_t LeaveByteCount = 0;
int64_t StartMonotonicNs = 0;
int64_t TimeOfDayAtStartNs = 0;
std::atomic<int64_t> InterruptNs{kNoInterrupt};  // NowNs() of the last SIGINT
int InterruptExitCode = kCtrlBreakExitCode;        // of the end after a SIGINT the terminal held up

// The terminal's output: its descriptor, and the bytes still to go out.
int OutputFd = -1;
bool IsOutputShared = false;  // OutputFd is standard output itself, O_NONBLOCK set while the terminal is ours
int FoundOutputFlags = 0;     // standard output's file status flags as found
char OutputQueue[kOutputCapacity];
size_t QueueStart = 0;  // OutputQueue[QueueStart, QueueEnd) is still to go out
size_t QueueEnd = 0;

static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(std::atomic<int64_t>::is_always_lock_free);

// Nanoseconds of `clock`.
int64_t ReadClockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

// Local time of day now, in nanoseconds since midnight.
int64_t ReadTimeOfDayNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const int64_t seconds = (static_cast<int64_t>(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
  return seconds * kNsPerSecond + now.tv_nsec;
}

// The terminal settings for the programs: every key as bytes, at once.
termios MakeRawMode(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;  // a read returns at once with what is there
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Writes all of `bytes` to `fd`, waiting out a full terminal; gives up on an error.
void WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written > 0) {
      bytes += written;
      count -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, kWriteRetryMs);
    } else {
      return;
    }
  }
}

void DrainWakePipe();

// Opens the descriptor the terminal is written through; false when there is none.
bool OpenOutput() {
  if (OutputFd >= 0) return true;
  struct stat found{};
  if (fstat(kOutputFd, &found) != 0) return false;
  const char* name = ttyname(kOutputFd);
  const int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  struct stat opened{};
  // The same terminal: a name can lead elsewhere (another mount namespace).
  if (fd >= 0 && fstat(fd, &opened) == 0 && opened.st_rdev == found.st_rdev) {
    OutputFd = fd;
    return true;
  }
  if (fd >= 0) close(fd);
  const int flags = fcntl(kOutputFd, F_GETFL);
  if (flags < 0) return false;
  FoundOutputFlags = flags;
  IsOutputShared = true;
  OutputFd = kOutputFd;
  return true;
}

// Makes writes to the terminal return at once when it is full.
void TakeOutput() {
  if (IsOutputShared) fcntl(kOutputFd, F_SETFL, FoundOutputFlags | O_NONBLOCK);
}

// Puts standard output's flags back as found; async-signal-safe.
void GiveBackOutput() {
  if (IsOutputShared) fcntl(kOutputFd, F_SETFL, FoundOutputFlags);
}

bool IsOutputQueued() { return QueueStart < QueueEnd; }

// Forgets what is queued.
void DropQueue() {
  QueueStart = 0;
  QueueEnd = 0;
}

// Writes queued bytes until the terminal takes no more or none is left.
void SendQueued() {
  while (IsOutputQueued()) {
    const ssize_t written = write(OutputFd, OutputQueue + QueueStart, QueueEnd - QueueStart);
    if (written > 0) {
      QueueStart += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      break;  // the terminal is gone (EIO after a hang-up): nothing more reaches it
    }
  }
  DropQueue();
}

void RestoreFromHandler();

// The moment by which the program ends after a SIGINT while output is
// queued; kNoDeadline when none has come.
int64_t FindInterruptEndNs() {
  const int64_t interruptNs = InterruptNs.load();
  return interruptNs == kNoInterrupt ? kNoDeadline : interruptNs + kInterruptDrainNs;
}

// The timeout for ppoll until `deadlineNs`; nullptr for kNoDeadline.
timespec* MakeTimeout(int64_t deadlineNs, timespec& timeout) {
  if (deadlineNs == kNoDeadline) return nullptr;
  int64_t leftNs = deadlineNs - NowNs();
  if (leftNs < 0) leftNs = 0;
  timeout.tv_sec = static_cast<time_t>(leftNs / kNsPerSecond);
  timeout.tv_nsec = static_cast<long>(leftNs % kNsPerSecond);
  return &timeout;
}

// Ends the process when a SIGINT came long enough ago and the terminal has
// still not taken what is queued: the end does not wait for it any longer.
void EndIfInterruptOverdue() {
  if (!IsOutputQueued() || NowNs() < FindInterruptEndNs()) return;
  RestoreFromHandler();
  _exit(InterruptExitCode);
}

// Waits until the terminal takes more output or a signal comes; false when
// the terminal is gone. Past the bound after a SIGINT the process ends here.
bool AwaitOutputRoom() {
  EndIfInterruptOverdue();
  timespec timeout{};
  timespec* limit = MakeTimeout(FindInterruptEndNs(), timeout);
  pollfd watched[2] = {{OutputFd, POLLOUT, 0}, {WakePipe[0], POLLIN, 0}};
  if (ppoll(watched, 2, limit, nullptr) < 0) return true;  // a signal: look again
  if ((watched[1].revents & POLLIN) != 0) DrainWakePipe();  // the events stay in PendingEvents
  return (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

// Wakes WaitForInput; async-signal-safe.
void Wake() {
  const int savedErrno = errno;
  const char byte = 1;
  if (WakePipe[1] >= 0) {
    [[maybe_unused]] const ssize_t ignored = write(WakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

// Empties the self-pipe after a wake-up.
void DrainWakePipe() {
  char bytes[64];
  while (read(WakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

// Puts the found settings back from a signal handler: async-signal-safe calls
// only. The settings come back whatever the terminal does; the reset bytes
// are tried once without waiting, so a stalled terminal cannot hold up the end.
void RestoreFromHandler() {
  if (IsTerminalTaken == 0) return;
  IsTerminalTaken = 0;
  tcsetattr(kInputFd, TCSANOW, &SavedMode);
  if (OutputFd >= 0) {
    if (IsOutputQueued()) {
      [[maybe_unused]] const ssize_t cancelled = write(OutputFd, kCancelSequence, 1);
    }
    if (LeaveByteCount > 0) {
      [[maybe_unused]] const ssize_t left = write(OutputFd, LeaveBytes, LeaveByteCount);
    }
    [[maybe_unused]] const ssize_t ignored = write(OutputFd, kHandlerResetBytes.data(), kHandlerResetBytes.size());
  }
  GiveBackOutput();
}

// SIGWINCH, SIGINT and SIGCONT: an event for the waiting loop.
void OnEventSignal(int signalNumber) {
  const int savedErrno = errno;
  uint32_t event = kEventResize;
  if (signalNumber == SIGINT) {
    event = kEventCtrlBreak;
    InterruptNs.store(ReadClockNs(CLOCK_MONOTONIC) - StartMonotonicNs);  // clock_gettime is async-signal-safe
  }
  if (signalNumber == SIGCONT) {
    event = kEventResumed;
    // Stopped from outside (SIGSTOP) with the terminal ours: take it again.
    if (IsTerminalTaken != 0) tcsetattr(kInputFd, TCSANOW, &RawMode);
  }
  PendingEvents.fetch_or(event);
  Wake();
  errno = savedErrno;
}

// SIGTERM and SIGHUP: the terminal back, then the end.
void OnTerminateSignal(int signalNumber) {
  RestoreFromHandler();
  _exit(128 + signalNumber);
}

void OnStopSignal(int signalNumber);

// Installs `handler` for `signalNumber`, keeping the old action in `previous` if given.
void InstallHandler(int signalNumber, void (*handler)(int), struct sigaction* previous = nullptr) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, previous);
}

// SIGTSTP from outside: the terminal back, stop, and on resuming take it again.
void OnStopSignal(int signalNumber) {
  const int savedErrno = errno;
  const bool wasTaken = IsTerminalTaken != 0;
  RestoreFromHandler();
  InstallHandler(signalNumber, SIG_DFL);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, signalNumber);
  sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  raise(signalNumber);  // the process stops here until SIGCONT
  InstallHandler(signalNumber, OnStopSignal);
  if (wasTaken) {
    tcsetattr(kInputFd, TCSANOW, &RawMode);
    TakeOutput();
    IsTerminalTaken = 1;
  }
  PendingEvents.fetch_or(kEventResumed);
  Wake();
  errno = savedErrno;
}

// Whether the signal comes from an instruction that faulted, which runs
// again when the handler returns and so raises the signal again by itself.
bool IsRepeatingFault(int signalNumber, const siginfo_t* info) {
  const bool isFaultSignal =
      signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE || signalNumber == SIGILL;
  return isFaultSignal && info != nullptr && info->si_code > 0;
}

// Whether an ignored signal stays ignored when it comes: the kernel forces
// the others through (faults, traps, abort) whatever the disposition.
bool IsIgnoredForGood(int signalNumber) {
  return signalNumber == SIGQUIT || signalNumber == SIGXCPU || signalNumber == SIGXFSZ;
}

// A fatal signal: the terminal back, then the action that was there before
// (the default, or a sanitizer's report). Async-signal-safe calls only.
void OnFatalSignal(int signalNumber, siginfo_t* info, void* /*context*/) {
  RestoreFromHandler();
  for (int i = 0; i < kFatalSignalCount; ++i) {
    if (kFatalSignals[i] != signalNumber) continue;
    // One ignored at the start but forced through ends the process all the same.
    if (PreviousFatalActions[i].sa_handler == SIG_IGN) PreviousFatalActions[i].sa_handler = SIG_DFL;
    sigaction(signalNumber, &PreviousFatalActions[i], nullptr);
  }
  // Anything else (a signal sent with kill, abort, a trap, the limits) is
  // raised again, to be delivered once this handler returns.
  if (!IsRepeatingFault(signalNumber, info)) raise(signalNumber);
}

// Installs every handler of the host.
void InstallSignalHandlers() {
  InstallHandler(SIGWINCH, OnEventSignal);
  InstallHandler(SIGINT, OnEventSignal);
  InstallHandler(SIGCONT, OnEventSignal);
  InstallHandler(SIGTERM, OnTerminateSignal);
  InstallHandler(SIGHUP, OnTerminateSignal);
  InstallHandler(SIGTSTP, OnStopSignal);
  InstallHandler(SIGPIPE, SIG_IGN);
  for (int i = 0; i < kFatalSignalCount; ++i) {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    sigaction(kFatalSignals[i], nullptr, &PreviousFatalActions[i]);
    if (PreviousFatalActions[i].sa_handler == SIG_IGN && IsIgnoredForGood(kFatalSignals[i])) continue;
    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(kFatalSignals[i], &action, nullptr);
  }
}

}  // namespace

bool StartHost(TerminalInfo& info) {
  if (isatty(kInputFd) == 0 || isatty(kOutputFd) == 0) return false;
  // Taken already: the settings found at the first start are the ones to give back.
  if (IsTerminalTaken == 0 && tcgetattr(kInputFd, &SavedMode) != 0) return false;
  if (WakePipe[0] < 0 && pipe2(WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  if (!OpenOutput()) return false;
  RawMode = MakeRawMode(SavedMode);
  StartMonotonicNs = ReadClockNs(CLOCK_MONOTONIC);
  TimeOfDayAtStartNs = ReadTimeOfDayNs();
  const terminal::TerminalEnvironment environment = terminal::ReadTerminalEnvironment();
  info.Depth = terminal::DetectColourDepth(environment);
  info.Features = terminal::DetectTerminalFeatures(environment);
  info.Scroll = terminal::DetectScrollFeatures(environment);
  QueryTerminalSize(info.Columns, info.Rows);
  if (!IsHostStarted) {
    InstallSignalHandlers();
    std::atexit(RestoreHost);  // a return from main or exit() gives the terminal back too
    IsHostStarted = true;
  }
  // Taken before the switch, so that a signal in between restores rather than leaves raw mode.
  IsTerminalTaken = 1;
  if (tcsetattr(kInputFd, TCSANOW, &RawMode) != 0) {
    IsTerminalTaken = 0;
    return false;
  }
  TakeOutput();
  return true;
}

void RestoreHost() {
  if (IsTerminalTaken == 0) return;
  DrainOutput();
  IsTerminalTaken = 0;
  // TCSANOW: every byte of ours has gone, and a stalled terminal must not hold the settings.
  tcsetattr(kInputFd, TCSANOW, &SavedMode);
  GiveBackOutput();
}

void SetLeaveBytes(const char* bytes, size_t count) {
  const size_t kept = count < kMaxLeaveBytes ? count : kMaxLeaveBytes;
  // A handler may read it meanwhile: the count goes to 0 first, and up once the bytes are there.
  LeaveByteCount = 0;
  memcpy(LeaveBytes, bytes, kept);
  LeaveByteCount = kept;
}

void SetInterruptExitCode(int code) { InterruptExitCode = code; }

void EndHost(int code) {
  RestoreHost();
  _exit(code);
}

const char* ProgramName() { return program_invocation_short_name; }

void WriteTerminal(const char* bytes, size_t count) {
  if (OutputFd < 0) {
    WriteAll(kOutputFd, bytes, count);
    return;
  }
  SendQueued();
  while (count > 0) {
    if (QueueStart > 0) {
      // Move what is left to the front, so that all the room is at the end.
      const size_t left = QueueEnd - QueueStart;
      memmove(OutputQueue, OutputQueue + QueueStart, left);
      QueueStart = 0;
      QueueEnd = left;
    }
    const size_t room = kOutputCapacity - QueueEnd;
    const size_t taken = count < room ? count : room;
    memcpy(OutputQueue + QueueEnd, bytes, taken);
    QueueEnd += taken;
    bytes += taken;
    count -= taken;
    SendQueued();
    // No room left: wait for the terminal, as at the end; given up, the rest is dropped.
    if (count > 0 && QueueEnd == kOutputCapacity && QueueStart == 0 && !AwaitOutputRoom()) {
      DropQueue();
      return;
    }
  }
}

void AskTerminal(const char* query, size_t count) { WriteTerminal(query, count); }

bool IsOutputPending() {
  if (OutputFd >= 0) SendQueued();
  return IsOutputQueued();
}

void DrainOutput() {
  if (OutputFd < 0) return;
  SendQueued();
  while (IsOutputQueued() && AwaitOutputRoom()) SendQueued();
  DropQueue();  // what is left cannot reach the terminal in time
}

void WriteStandardOutput(const char* bytes, size_t count) { WriteAll(kOutputFd, bytes, count); }

void WriteStandardError(const char* bytes, size_t count) { WriteAll(kErrorFd, bytes, count); }

size_t ReadKeyBytes(uint8_t* buffer, size_t capacity) {
  const ssize_t count = read(kInputFd, buffer, capacity);
  return count > 0 ? static_cast<size_t>(count) : 0;
}

bool WaitForInput(int64_t deadlineNs) {
  if (PendingEvents.load() != 0) return true;
  if (OutputFd >= 0) SendQueued();
  const bool wasSending = IsOutputQueued();
  for (;;) {
    EndIfInterruptOverdue();
    // While output is queued the terminal's room is watched too, and the end after a SIGINT.
    const bool isSending = IsOutputQueued();
    pollfd watched[3] = {{kInputFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}, {OutputFd, POLLOUT, 0}};
    const int64_t interruptEndNs = isSending ? FindInterruptEndNs() : kNoDeadline;
    timespec timeout{};
    timespec* limit = MakeTimeout(interruptEndNs < deadlineNs ? interruptEndNs : deadlineNs, timeout);
    const int ready = ppoll(watched, isSending ? 3 : 2, limit, nullptr);
    if (ready < 0) return PendingEvents.load() != 0;  // a signal: its event tells
    if ((watched[1].revents & POLLIN) != 0) DrainWakePipe();
    // The terminal has gone away: without an end here every wait would return at once.
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) EndHost(128 + SIGHUP);
    if (isSending && (watched[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) DropQueue();
    if (isSending && (watched[2].revents & POLLOUT) != 0) SendQueued();
    const bool isInput = (watched[0].revents & POLLIN) != 0 || PendingEvents.load() != 0;
    // Back to the console on input, at the deadline, and once the last queued
    // byte has gone, so that the newest picture follows.
    const bool isDeadlinePassed = deadlineNs != kNoDeadline && NowNs() >= deadlineNs;
    if (isInput || isDeadlinePassed || (wasSending && !IsOutputQueued())) return isInput;
  }
}

int64_t NowNs() { return ReadClockNs(CLOCK_MONOTONIC) - StartMonotonicNs; }

int64_t MidnightOffsetNs() { return TimeOfDayAtStartNs; }

uint32_t TakeEvents() { return PendingEvents.exchange(0); }

void QueryTerminalSize(int& columns, int& rows) {
  winsize size{};
  const bool isKnown = ioctl(kOutputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  columns = isKnown ? size.ws_col : kDefaultColumns;
  rows = isKnown ? size.ws_row : kDefaultRows;
}

void QueryTerminalPixels(int& width, int& height) {
  winsize size{};
  const bool isKnown = ioctl(kOutputFd, TIOCGWINSZ, &size) == 0;
  width = isKnown ? size.ws_xpixel : 0;
  height = isKnown ? size.ws_ypixel : 0;
}

void SuspendHost() {
  // Stop with the default action, so that our own SIGTSTP handler does not
  // write its reset line over the picture the console has just tidied.
  const bool wasTaken = IsTerminalTaken != 0;
  RestoreHost();
  InstallHandler(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  InstallHandler(SIGTSTP, OnStopSignal);
  if (wasTaken) {
    IsTerminalTaken = 1;
    tcsetattr(kInputFd, TCSANOW, &RawMode);
    TakeOutput();
  }
  // The console sends the whole picture itself after this call.
  PendingEvents.fetch_and(~static_cast<uint32_t>(kEventResumed));
}

}  // namespace host

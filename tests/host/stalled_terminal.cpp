// A program on a pseudo-terminal whose reader stalls or crawls, as a frozen
// terminal window or a stalled SSH link would. tmux reads its panes itself,
// so this driver holds the pty's master side and reads it, or does not.
//
//   stalled_terminal MODE PROGRAM FOLDER
//
// PROGRAM starts in FOLDER on an 80 x 25 pty (xterm-256color, true colour).
// Every mode checks at the end that the pty's settings are as before the
// start and that its open file is not left non-blocking.
//   term, hup, int  the reader stops; keys and resizes make the program draw
//                   on until the terminal holds a backlog; then SIGTERM,
//                   SIGHUP or SIGINT: exit code 143, 129 or 255 within 0.5 s.
//   ctrl-c          as above, then Ctrl-C typed: the program waits for the
//                   terminal to take its last picture; once the reader goes
//                   on, it ends with 255 and "^C" has arrived.
//   view-int, view-ctrl-c
//                   PROGRAM is scrtool, run as `scrtool view` on FOLDER's
//                   list: as int and ctrl-c, ending with 130 (its Ctrl-C code)
//                   and no "^C".
//   throttle        the reader takes about 1 KB/s while a key every 250 ms
//                   goes through the show to its end: the final screen
//                   (through libvterm) equals that of a run read at full speed.
// Exit 0 when every check holds, 1 with a message otherwise.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/emulator.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kSignalEndLimitNs = 500 * kNsPerMs;  // a signal ends the program within this
constexpr int64_t kBacklogBytes = 8 * 1024;            // unread bytes that show a stalled reader
constexpr int64_t kThrottleBytesPerSecond = 1024;
constexpr int64_t kKeyGapNs = 250 * kNsPerMs;
constexpr int64_t kShowLimitNs = 50'000 * kNsPerMs;  // the throttled show ends well before this

struct Session {
  int Master = -1;
  int Slave = -1;  // kept open here, to read the settings after the program has gone
  pid_t Child = -1;
  termios Before{};
  std::string Received;  // every byte read from the master side
};

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepNs(int64_t ns) {
  timespec pause{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  nanosleep(&pause, nullptr);
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "FAIL: %s\n", message.c_str());
  std::exit(1);
}

// The argument the program is started with, or null for none: "view" for scrtool.
const char* ProgramArgument = nullptr;

// Starts `program` in `folder` on a new pty.
void StartSession(const char* program, const char* folder, Session& session) {
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  if (openpty(&session.Master, &session.Slave, nullptr, nullptr, &size) != 0) Fail("no pty");
  if (tcgetattr(session.Slave, &session.Before) != 0) Fail("no settings on the pty");
  fcntl(session.Master, F_SETFL, fcntl(session.Master, F_GETFL) | O_NONBLOCK);
  session.Child = fork();
  if (session.Child < 0) Fail("no fork");
  if (session.Child == 0) {
    setsid();
    ioctl(session.Slave, TIOCSCTTY, 0);
    dup2(session.Slave, STDIN_FILENO);
    dup2(session.Slave, STDOUT_FILENO);
    dup2(session.Slave, STDERR_FILENO);
    close(session.Master);
    close(session.Slave);
    if (chdir(folder) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);  // the largest frames
    unsetenv("NO_COLOR");
    execl(program, program, ProgramArgument, static_cast<char*>(nullptr));
    _exit(127);
  }
}

// Reads at most `limit` bytes that wait on the master side; returns how many.
size_t ReadSome(Session& session, size_t limit) {
  char bytes[4096];
  const size_t wanted = limit < sizeof bytes ? limit : sizeof bytes;
  const ssize_t count = read(session.Master, bytes, wanted);
  if (count <= 0) return 0;
  session.Received.append(bytes, static_cast<size_t>(count));
  return static_cast<size_t>(count);
}

// Reads everything for `ns`.
void ReadFor(Session& session, int64_t ns) {
  const int64_t endNs = NowNs() + ns;
  while (NowNs() < endNs) {
    pollfd watched{session.Master, POLLIN, 0};
    poll(&watched, 1, 10);
    ReadSome(session, SIZE_MAX);
  }
}

// Counts the bytes that wait unread on the master side, reading them.
size_t ReadBacklog(Session& session) {
  size_t total = 0;
  for (int quiet = 0; quiet < 20;) {
    const size_t count = ReadSome(session, SIZE_MAX);
    total += count;
    if (count == 0) {
      ++quiet;
      SleepNs(5 * kNsPerMs);
    } else {
      quiet = 0;
    }
  }
  return total;
}

void SendKey(Session& session, char key) { [[maybe_unused]] const ssize_t ignored = write(session.Master, &key, 1); }

// The exit status once the child has ended, or -1 when it has not.
int TryReap(Session& session) {
  int status = 0;
  if (waitpid(session.Child, &status, WNOHANG) != session.Child) return -1;
  session.Child = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits up to `limitNs` for the child's end; its exit code, or -1.
int AwaitEnd(Session& session, int64_t limitNs) {
  const int64_t endNs = NowNs() + limitNs;
  for (;;) {
    const int code = TryReap(session);
    if (code >= 0 || NowNs() >= endNs) return code;
    SleepNs(kNsPerMs);
  }
}

// Kills a child that is left, so that no run leaves a process behind.
void KillLeftover(Session& session) {
  if (session.Child < 0) return;
  kill(session.Child, SIGKILL);
  waitpid(session.Child, nullptr, 0);
  session.Child = -1;
}

// Checks that the program gave the pty back as it found it.
void CheckGivenBack(const Session& session) {
  termios after{};
  if (tcgetattr(session.Slave, &after) != 0) Fail("no settings on the pty after the end");
  const termios& before = session.Before;
  const bool isSame = after.c_iflag == before.c_iflag && after.c_oflag == before.c_oflag &&
                      after.c_cflag == before.c_cflag && after.c_lflag == before.c_lflag &&
                      std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc) == 0;
  if (!isSame) Fail("the terminal's settings were not given back");
  if ((fcntl(session.Slave, F_GETFL) & O_NONBLOCK) != 0) Fail("the terminal was left non-blocking");
}

// Makes the program draw on without reading: resizes (each draws the whole
// screen) and two keys for 1.5 s; then checks that a
// backlog has built up, which a reader that keeps up never leaves.
void StallWithBacklog(Session& session) {
  ReadFor(session, 700 * kNsPerMs);  // the program has started and drawn
  if (session.Received.empty()) Fail("the program drew nothing");
  for (int step = 0; step < 30; ++step) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(kColumns + step % 2);
    size.ws_row = kRows;
    ioctl(session.Master, TIOCSWINSZ, &size);
    if (step % 15 == 0) SendKey(session, ' ');  // fewer keys than either program takes to its end
    SleepNs(50 * kNsPerMs);
  }
  if (TryReap(session) >= 0) Fail("the program ended before the signal");
}

void RunSignalled(const char* program, const char* folder, int signalNumber, int expectedCode) {
  Session session;
  StartSession(program, folder, session);
  StallWithBacklog(session);
  const int64_t sentNs = NowNs();
  kill(session.Child, signalNumber);
  const int code = AwaitEnd(session, 5000 * kNsPerMs);
  const int64_t tookNs = NowNs() - sentNs;
  KillLeftover(session);
  if (code < 0) Fail("the program did not end within 5 s of the signal on a stalled terminal");
  const size_t backlog = ReadBacklog(session);
  std::printf("ended with %d in %.1f ms, %zu bytes were waiting unread\n", code, tookNs / 1e6, backlog);
  if (code != expectedCode) Fail("exit code " + std::to_string(code) + ", not " + std::to_string(expectedCode));
  if (tookNs > kSignalEndLimitNs) Fail("the end took more than 0.5 s after the signal");
  if (backlog < kBacklogBytes) Fail("the reader did not stall: only " + std::to_string(backlog) + " bytes waited");
  CheckGivenBack(session);
}

void RunCtrlC(const char* program, const char* folder, int expectedCode) {
  Session session;
  StartSession(program, folder, session);
  StallWithBacklog(session);
  SendKey(session, '\x03');
  // The last picture must arrive whole: the program waits for the terminal.
  SleepNs(1000 * kNsPerMs);
  if (TryReap(session) >= 0) Fail("the program ended before the terminal had taken its last picture");
  const size_t before = session.Received.size();
  const int64_t resumedNs = NowNs();
  int code = -1;
  while (code < 0 && NowNs() - resumedNs < 10'000 * kNsPerMs) {
    ReadSome(session, SIZE_MAX);
    code = TryReap(session);
    SleepNs(kNsPerMs);
  }
  KillLeftover(session);
  if (code < 0) Fail("the program did not end within 10 s once the reader went on");
  ReadBacklog(session);
  std::printf("ended with %d %.1f ms after the reader went on; %zu bytes came after\n", code,
              (NowNs() - resumedNs) / 1e6, session.Received.size() - before);
  if (code != expectedCode) Fail("exit code " + std::to_string(code) + ", not " + std::to_string(expectedCode));
  // The programs echo Ctrl-C as DOS did; the pager leaves no trace of it.
  if (expectedCode == 255 && session.Received.find("^C", before) == std::string::npos) Fail("no ^C arrived");
  CheckGivenBack(session);
}

// Runs the whole show with a key every 250 ms, the reader taking at most
// `bytesPerSecond` (0: all it can); returns the screen it ends with.
std::vector<std::string> RunShow(const char* program, const char* folder, int64_t bytesPerSecond) {
  Session session;
  StartSession(program, folder, session);
  const int64_t startNs = NowNs();
  int64_t nextKeyNs = startNs + kKeyGapNs;
  int code = -1;
  for (;;) {
    const int64_t nowNs = NowNs();
    if (code < 0) code = TryReap(session);
    if (code < 0 && nowNs >= nextKeyNs) {
      SendKey(session, ' ');
      nextKeyNs += kKeyGapNs;
    }
    size_t allowed = SIZE_MAX;
    if (bytesPerSecond > 0) {
      const int64_t budget = (nowNs - startNs) * bytesPerSecond / 1'000'000'000 - static_cast<int64_t>(session.Received.size());
      allowed = budget > 0 ? static_cast<size_t>(budget) : 0;
    }
    const size_t count = allowed > 0 ? ReadSome(session, allowed) : 0;
    // The end: the program has gone and the rest has been read.
    if (code >= 0 && count == 0 && allowed > 0) break;
    if (nowNs - startNs > kShowLimitNs) {
      KillLeftover(session);
      Fail("the show did not end in time");
    }
    SleepNs(5 * kNsPerMs);
  }
  std::printf("read at %lld B/s: exit code %d, %zu bytes in %.1f s\n", static_cast<long long>(bytesPerSecond), code,
              session.Received.size(), (NowNs() - startNs) / 1e9);
  if (code != 0) Fail("exit code " + std::to_string(code) + ", not 0");
  CheckGivenBack(session);
  std::unique_ptr<testing_terminal::Emulator> terminal = testing_terminal::OpenEmulator(kColumns, kRows);
  testing_terminal::FeedEmulator(*terminal, session.Received);
  return testing_terminal::DescribeScreen(*terminal);
}

void RunThrottled(const char* program, const char* folder) {
  const std::vector<std::string> fast = RunShow(program, folder, 0);
  const std::vector<std::string> slow = RunShow(program, folder, kThrottleBytesPerSecond);
  for (int row = 0; row < kRows; ++row) {
    if (slow[row] != fast[row]) Fail("row " + std::to_string(row + 1) + " differs from the fast terminal's");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: stalled_terminal term|hup|int|ctrl-c|view-int|view-ctrl-c|throttle PROGRAM FOLDER\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const std::string mode = argv[1];
  char program[PATH_MAX];
  if (realpath(argv[2], program) == nullptr) Fail(std::string("no program ") + argv[2]);
  argv[2] = program;  // the program starts in FOLDER
  if (mode == "term") {
    RunSignalled(argv[2], argv[3], SIGTERM, 143);
  } else if (mode == "hup") {
    RunSignalled(argv[2], argv[3], SIGHUP, 129);
  } else if (mode == "int") {
    RunSignalled(argv[2], argv[3], SIGINT, 255);
  } else if (mode == "ctrl-c") {
    RunCtrlC(argv[2], argv[3], 255);
  } else if (mode == "view-int") {
    ProgramArgument = "view";
    RunSignalled(argv[2], argv[3], SIGINT, 130);
  } else if (mode == "view-ctrl-c") {
    ProgramArgument = "view";
    RunCtrlC(argv[2], argv[3], 130);
  } else if (mode == "throttle") {
    RunThrottled(argv[2], argv[3]);
  } else {
    Fail("no mode " + mode);
  }
  std::printf("passed: %s\n", mode.c_str());
  return 0;
}

// A program on a pseudo-terminal for the timing probes: started with the
// terminal the tests use (xterm-256color, 100 x 30), its output read and
// timed as it comes, its keys sent as a user would type them.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace bench {

struct PtySession {
  int Master;     // the terminal's side of the pty; -1 when not started
  pid_t Child;
  bool IsEnded;   // the program closed the terminal or ended
  uint64_t BytesRead;
  bool IsAnsweringDeviceAttributes;  // the pty answers CSI c as a terminal would
};

// Monotonic nanoseconds.
int64_t NowNs();

// Starts `argv` (argv[0] found on PATH) on a new pty; `startNs` gets the
// moment just before the fork. False when no pty could be had.
bool StartProgram(char* const* argv, PtySession& session, int64_t& startNs);

// Starts a child on a new pty that runs `routine`, which must end the process.
bool StartRoutine(void (*routine)(), PtySession& session);

// Reads what the program writes until `deadlineNs` or the first byte,
// whichever comes first; returns the moment of the first byte read, or -1.
int64_t AwaitOutput(PtySession& session, int64_t deadlineNs);

// Reads what the program writes until it has written nothing for `quietNs`,
// or until `deadlineNs`; returns the moment of the last byte read, or -1.
int64_t AwaitQuiet(PtySession& session, int64_t quietNs, int64_t deadlineNs);

// Reads what the program writes until the bytes `text` have come (across
// reads) or `deadlineNs`; returns the moment of the read that completed them, or -1.
int64_t AwaitText(PtySession& session, const char* text, int64_t deadlineNs);

// Reads what the program writes until it closes the terminal or `deadlineNs`;
// returns the moment the end was seen, or -1.
int64_t AwaitEnd(PtySession& session, int64_t deadlineNs);

// Sends `count` bytes as typed keys.
bool SendKeys(PtySession& session, const char* keys, size_t count);

// Ends the program (SIGTERM, then SIGKILL if it lingers) and closes the pty;
// returns its exit status as waitpid gives it.
int EndSession(PtySession& session);

}  // namespace bench

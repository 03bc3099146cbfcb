// The host seam under the console: terminal output, key bytes in, time and
// sleeping. The programs link the real terminal host (terminal_host.cpp);
// the tests link the scripted host (tests/support/scripted_host.cpp), which
// runs a virtual clock, delivers keystrokes at set times and records every
// byte that would reach the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/key_decoder.h"
#include "terminal/renderer.h"

namespace host {

// What the host knows of the terminal; read once from the environment.
struct TerminalInfo {
  terminal::ColourDepth Depth;
  int Columns;
  int Rows;
  terminal::TerminalFeatures Features;  // repeat and erase, where terminfo offers them; rxvt's blink
  terminal::ScrollFeatures Scroll;      // the terminal's own scroll of a band of rows, where terminfo offers it
};

// Events that arrive outside the key stream (signals, resizes), as bits
// that a signal handler can set.
enum HostEvent : uint32_t {
  kEventResize = 1u << 0,      // the terminal changed size: send everything again
  kEventCtrlBreak = 1u << 1,   // an interrupt that did not come as a key byte
  kEventResumed = 1u << 2,     // back from a suspension: send everything again
};

// A deadline for WaitForInput that never comes: wait for input or an event only.
constexpr int64_t kNoDeadline = INT64_MAX;

// Takes the terminal (raw mode, no echo). False when there is no terminal;
// then nothing has been written and nothing changed, and a program says
// kNoTerminalText after its name and ends with kNoTerminalExitCode.
bool StartHost(TerminalInfo& info);
constexpr char kNoTerminalText[] = "needs a terminal: standard input and output must be a terminal";
constexpr int kNoTerminalExitCode = 1;

// How the programs end on Ctrl-C, and on SIGINT when the terminal has stalled.
constexpr int kCtrlBreakExitCode = 255;

// The exit code of the end after a SIGINT that the terminal held up (the
// program's own code for Ctrl-C: scrtool view's is 130); kCtrlBreakExitCode
// until set.
void SetInterruptExitCode(int code);

// Gives the terminal back as it was found, after the queued output has gone
// out (DrainOutput). Safe to call more than once.
void RestoreHost();

// Bytes that the handlers of fatal and ending signals write before their
// reset, to leave modes that the program turned on (the alternate screen,
// mouse reports); at most kMaxLeaveBytes, kept as a copy. None by default.
constexpr size_t kMaxLeaveBytes = 64;
void SetLeaveBytes(const char* bytes, size_t count);

// Ends the process with `code` once the terminal is restored.
[[noreturn]] void EndHost(int code);

// The program's name for its own messages, as the system started it.
const char* ProgramName();

// Queues bytes for the terminal and sends what it takes now, without
// waiting; the rest goes out during the following waits. Bytes are never
// dropped: only when the queue has no room for them does this wait, as
// DrainOutput does, until it has.
void WriteTerminal(const char* bytes, size_t count);

// Sends a query to the terminal, apart from the frames; its answer comes in
// among the key bytes (AskTerminalAnswers in terminal_query.h reads it).
void AskTerminal(const char* query, size_t count);

// Whether queued bytes have not yet reached the terminal (a slow or stalled
// link); it also sends what the terminal takes now.
bool IsOutputPending();

// Waits until the terminal has taken every queued byte: the last picture
// arrives whole. SIGTERM and SIGHUP still end the process at once, SIGINT
// within a bounded time (kCtrlBreakExitCode); when the terminal has gone, the
// rest is dropped.
void DrainOutput();

// Writes a line of the program's own text (the run-time error report) to
// standard output, after the terminal has been restored.
void WriteStandardOutput(const char* bytes, size_t count);

// Writes a line to standard error (the message when there is no terminal).
void WriteStandardError(const char* bytes, size_t count);

// Key bytes that have arrived, without waiting; returns how many.
size_t ReadKeyBytes(uint8_t* buffer, size_t capacity);

// Blocks until key bytes or an event are waiting or the monotonic clock
// reaches `deadlineNs` (kNoDeadline: no time limit), whichever comes first.
// Meanwhile queued output goes out as the terminal takes it; the wait also
// ends when the last queued byte has gone, so that the newest picture can
// follow. true when input or an event is waiting.
bool WaitForInput(int64_t deadlineNs);

constexpr int64_t kNsPerSecond = 1'000'000'000;
constexpr int64_t kNsPerMs = 1'000'000;

// Monotonic nanoseconds, and the time of day in nanoseconds since midnight
// at the moment that NowNs() gave 0.
int64_t NowNs();
int64_t MidnightOffsetNs();

// Takes the events that arrived since the last call (a HostEvent mask).
uint32_t TakeEvents();

// The most events that TakeInputEvents gives at once: one of each kind.
constexpr size_t kMaxHostEvents = 3;

// Events (a HostEvent mask) as input events, in the order they are acted
// on: the interrupt (Break), the return from a suspension (Resume), the
// resize (Resize); returns how many. TakeInputEvents takes the events that
// arrived since the last call so.
inline size_t MakeInputEvents(uint32_t taken, terminal::InputEvent* events) {
  size_t count = 0;
  if ((taken & kEventCtrlBreak) != 0) events[count++] = {terminal::InputKind::Break, 0, {0, 0}};
  if ((taken & kEventResumed) != 0) events[count++] = {terminal::InputKind::Resume, 0, {0, 0}};
  if ((taken & kEventResize) != 0) events[count++] = {terminal::InputKind::Resize, 0, {0, 0}};
  return count;
}
inline size_t TakeInputEvents(terminal::InputEvent* events) { return MakeInputEvents(TakeEvents(), events); }

// When a key sequence the decoder holds open ends by its timeout, counted
// from `lastKeyByteNs`, the arrival of its last byte; kNoDeadline when no
// sequence is open. From then on FlushKeyDecoder gives what it holds.
inline int64_t FindKeySequenceDeadlineNs(int64_t lastKeyByteNs) {
  return terminal::IsSequencePending() ? lastKeyByteNs + terminal::kSequenceTimeoutNs : kNoDeadline;
}

// The terminal's current size (after a resize event).
void QueryTerminalSize(int& columns, int& rows);

// The terminal's window in pixels, as the terminal told the system (0 x 0
// where it did not): what the cell's size is worked out from when the
// terminal answers no query for it.
void QueryTerminalPixels(int& width, int& height);

// Stops the process as Ctrl-Z does, with the terminal restored; returns when
// the process is resumed, with the terminal taken again.
void SuspendHost();

}  // namespace host

// The scripted host: the host seam for tests, and a way to run a program's
// main routine in-process.
//
// The clock is virtual: it moves only when the console sleeps (to a deadline
// or to the next scheduled input), so timing is exact and a run takes no real
// time. Keystrokes are raw terminal bytes ("\x1b[A", "\x03" for Ctrl-C,
// "\x1a" for Ctrl-Z) so that the key decoder is part of every test. Every
// write to the terminal is kept as a frame with its time and a copy of the
// cell store and cursor. The terminal's link may be slow or stall: then the
// bytes written wait in the host until the clock has moved far enough.
//
//   scripted::Type(scripted::At(scripted::Ms(300)), "x");
//   scripted::Type(scripted::AfterFrames(2), "\x1b[A");
//   scripted::RunResult result = scripted::RunProgram(demo::RunDemo);
//   EXPECT_EQ(result.End, scripted::RunEnd::Exited);
//   EXPECT_EQ(scripted::ScreenRows()[0], "...");
//
// The script set up before RunProgram is used up by that run; the record of
// the run (frames, output) stays until the next one.
//
// The main routine is any callable: a function, or a lambda that captures a
// case by reference and notes what it sees into the test's own locals:
//
//   int64_t endNs = 0;
//   scripted::RunProgram([&] { demo::WaitTicks(c.Ticks); endNs = scripted::NowNs(); });
//
// A run that ends through the host (ExitProgram, Ctrl-Break, the end of the
// script) leaves the routine by longjmp, which skips destructors. So the
// routine's body holds no objects with destructors of its own (plain locals
// only), and whatever it fills in that must outlive the run (a string, a
// vector) is owned by the caller and captured by reference. The callable
// itself stays with the caller and must be trivially destructible.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pcscreen/cell_store.h"
#include "terminal/renderer.h"

namespace scripted {

constexpr int64_t Ms(int64_t milliseconds) { return milliseconds * 1'000'000; }

// When a scheduled input arrives: at a virtual time, or once the terminal
// has been sent `FrameCount` frames (and then `DelayNs` later).
struct When {
  int64_t TimeNs;
  size_t FrameCount;  // 0: at TimeNs
  int64_t DelayNs;
};

constexpr When At(int64_t timeNs) { return When{timeNs, 0, 0}; }
constexpr When AfterFrames(size_t frameCount, int64_t delayNs = 0) { return When{0, frameCount, delayNs}; }

// ---- the script of the next run ----

// The terminal the program finds (default: TrueColour, 80 x 25).
void SetTerminal(terminal::ColourDepth depth, int columns = pcscreen::kScreenColumns, int rows = pcscreen::kScreenRows);
// What the terminal carries out beyond moves and SGR (default: none), and
// the scroll of a band of rows its terminfo entry offers (default: none).
void SetTerminalFeatures(terminal::TerminalFeatures features);
void SetTerminalFeatures(terminal::TerminalFeatures features, terminal::ScrollFeatures scroll);
// The window's size in pixels that the system reports (default 0 x 0: not told).
void SetTerminalPixels(int width, int height);
// What the terminal answers to a query (AskTerminal), and how long after it;
// an empty answer: none. By default it reports a steady block cursor (style 2)
// and its device attributes at once, as xterm does.
void SetTerminalAnswer(std::string_view answer, int64_t delayNs = 0);
constexpr char kSteadyBlockAnswer[] = "\x1bP1$r2 q\x1b\\\x1b[?62;22c";
// Standard input or output is no terminal: StartHost fails.
void SetNoTerminal();
// The time of day (ns since midnight) at virtual time 0 (default 0: midnight).
void SetMidnightOffset(int64_t timeOfDayNs);
// The terminal's link: it takes `bytesPerMs` bytes per virtual millisecond
// (default 0: everything at once).
void SetOutputRate(int64_t bytesPerMs);
// The link takes nothing from `fromNs` until `untilNs` (virtual times).
void StallOutput(int64_t fromNs, int64_t untilNs);
// Host calls in a row without the clock moving before a run counts as spinning.
void SetSpinLimit(uint64_t hostCalls);

// Raw terminal bytes arriving as one read.
void Type(When when, std::string_view bytes);
// The terminal changes size (SIGWINCH).
void Resize(When when, int columns, int rows);
// An interrupt from outside (SIGINT), not a key byte.
void CtrlBreak(When when);
// Continued after a stop from outside (SIGCONT).
void Resume(When when);

// ---- running ----

enum class RunEnd : uint8_t {
  Exited,           // through EndHost: ExitProgram, CheckIo, Ctrl-Break, no terminal
  Returned,         // the main routine returned
  ScriptExhausted,  // it waited for input without a time limit, nothing more scheduled
  Spinning,         // the spin limit of host calls without the clock moving
};

struct RunResult {
  RunEnd End;
  int ExitCode;        // EndHost's code; -1 for any other end
  int64_t EndNs;       // virtual time at the end
  uint64_t HostCalls;  // host calls during the run
};

// A call of a callable that the caller owns: no copy, no allocation.
struct MainRoutine {
  void* Callable;
  void (*Call)(void* callable);
};

// Resets every module (ResetForTest), runs `mainRoutine` with the script, and
// tells how it ended.
RunResult RunMainRoutine(MainRoutine mainRoutine);

template <typename Callable>
RunResult RunProgram(Callable&& mainRoutine) {
  using Type = std::remove_reference_t<Callable>;
  static_assert(std::is_trivially_destructible_v<Type>,
                "a run may end by longjmp: keep the main routine's state trivially destructible");
  return RunMainRoutine(MainRoutine{const_cast<void*>(static_cast<const void*>(&mainRoutine)),
                                    [](void* callable) { (*static_cast<Type*>(callable))(); }});
}

// A plain function, also an overloaded one named without its arguments
// (RunProgram(demo::RunDemo) takes the one without parameters).
inline RunResult RunProgram(void (*mainRoutine)()) { return RunProgram<void (*&)()>(mainRoutine); }

// Puts every module back as at program start: the console with its key
// decoder and I/O status, the cell store, the screen library and this host's
// record; the machine starts in `startupVideoMode`. RunProgram starts with it; a test that calls product
// code outside a run calls it first.
void ResetForTest(uint16_t startupVideoMode = pcscreen::kColourTextMode);

// ---- the record of the run ----

struct Frame {
  int64_t TimeNs;
  std::string Bytes;                                 // what the terminal got
  std::array<uint8_t, pcscreen::kScreenBytes> Cells;  // the cell store then
  int CursorColumn;                                  // the console's cursor then, 1-based
  int CursorRow;
};

const std::vector<Frame>& Frames();
// The queries the program sent (AskTerminal), apart from the frames.
const std::vector<std::string>& Queries();
const std::string& StandardOutput();
const std::string& StandardError();
int64_t NowNs();           // the virtual clock
uint64_t HostCallCount();  // host calls since the run started
uint64_t WaitCount();      // WaitForInput calls since the run started
int SuspendCount();        // SuspendHost calls
bool IsTerminalRestored(); // RestoreHost or EndHost was called
// Bytes written that the link had not yet taken when RestoreHost or EndHost
// was first called.
uint64_t UnsentBytesAtRestore();
// Whether the terminal had been restored when standard output or error was first written.
bool IsRestoredBeforeOutput();

// The cell store as 25 rows of UTF-8 glyphs; of now, or of a frame.
std::vector<std::string> ScreenRows();
std::vector<std::string> ScreenRows(const Frame& frame);
// A character that stands for an attribute in AttributeRows.
struct AttributeKey {
  char Key;
  uint8_t Attribute;
};
// The attributes of the cell store, of now or of a frame, as 25 rows of 80
// key characters; '?' for an attribute without a key. With ScreenRows this
// makes a golden screen: one string per row for the glyphs, one for the colours.
std::vector<std::string> AttributeRows(std::initializer_list<AttributeKey> keys);
std::vector<std::string> AttributeRows(const Frame& frame, std::initializer_list<AttributeKey> keys);

// Character code and attribute of a cell, 0-based row and column.
uint8_t CharacterAt(int row, int column);
uint8_t AttributeAt(int row, int column);

}  // namespace scripted

// What the console's own parts share among themselves, and nothing outside
// the console (but its tests) sees:
//   console.cpp      start-up, frames, what input events do, Ctrl-Break, exit, the I/O check
//   text_output.cpp  cursor, CurrentAttribute, WriteText, WriteNumber
//   keyboard.cpp     key queue, reading and decoding the host's key bytes, KeyWaiting, TakeKey
//   clock.cpp        the tick clock, ClockHundredths, PauseMs
//   files.cpp, io_status.cpp  the I/O status that the file and text services set
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/key_decoder.h"

namespace console {

// ---- which console call came last ----
// The cheap-poll rules look at the call before the current one: repeated
// identical polls with nothing in between may wait instead of spinning.
// Calls that change the screen, cursor, attribute or keys note themselves,
// and so does a frame sent because the store changed; reading the cursor or
// the attribute and the directory and file calls change nothing a poll sees.
enum class ConsoleCall : uint8_t {
  Other,        // anything that is not one of the two polls below
  NoKeyFound,   // KeyWaiting that found no key
  ClockRead,    // ClockHundredths
};

ConsoleCall PreviousCall();
void NoteCall(ConsoleCall call);

// ---- frames and waiting (console.cpp) ----

// Sends what changed in the cell store since the last frame, in one write.
// true when a frame went out (the screen changed since the last one).
bool FlushScreen();

// Reads what the host has: events (resize, resume, interrupt) and key bytes.
void PumpInput();

// Acts on input events in their order, the one place that decides what each
// does: a keystroke is queued, Ctrl-C noted as a Ctrl-Break, Ctrl-Z suspends,
// a resize or a resume sends the whole picture again (once for both).
void HandleConsoleEvents(const terminal::InputEvent* events, size_t count);

// Waits in the host until input, an event, `deadlineNs` or the end of a
// pending key sequence's timeout, then takes in what came.
void WaitForConsoleInput(int64_t deadlineNs);

// ---- Ctrl-Break ----

bool IsCtrlBreakNoted();
// Notes a Ctrl-Break and queues a keystroke so that a key wait goes on.
void NoteCtrlBreak();
// Empties the key queue, echoes "^C" and a line break, and ends with code 255.
[[noreturn]] void ActOnCtrlBreak();

// ---- keyboard (keyboard.cpp) ----

// Asks the terminal for its cursor style and waits for the answers, at most
// terminal::kCursorStyleWaitNs; keys and events that come meanwhile are kept
// for TakeEarlyInput, and an answer that comes later is kept from the keys
// too. Returns the style reported, or terminal::kNoCursorStyle.
int AskCursorStyle();
// Acts on the keys and events kept while AskCursorStyle waited.
void TakeEarlyInput();
// Before the terminal is given back (at the end, before a stop): while the
// answers have not all come, waits for them as long again, so that none
// reaches the shell; what else comes meanwhile is dropped.
void AwaitLateAnswers();

// Reads every key byte the host has through the decoder into HandleConsoleEvents.
void TakeHostKeyBytes();
// Ends a pending key sequence once its timeout has passed, its events to HandleConsoleEvents.
void FlushStaleKeySequence();
// When a pending key sequence times out; host::kNoDeadline when none is pending.
int64_t KeySequenceDeadlineNs();
bool IsKeyQueueEmpty();
void ClearKeyQueue();
// Queues a key of 1 or 2 bytes whole, or drops it when there is no room.
void QueueKey(const uint8_t* bytes, int count);

// ---- text output (text_output.cpp) ----

// Cursor at column 1 row 1; CurrentAttribute from the cell under it, no blink.
void StartTextOutput();

// Writes text at the cursor even while IoStatus is set (the "^C" echo).
void WriteTextAlways(const char* text, int length);
// Moves the cursor to column 1 of the next row, scrolling past row 25.
void WriteLineBreak();

// ---- the tick clock (clock.cpp) ----

// Takes the host's time of day at start, which the tick count starts from.
void StartClock();

constexpr uint32_t kTicksPerDay = 0x1800B0;  // 1573040, the BIOS day
constexpr uint64_t kTimerHz = 1193182;       // timer input clock
constexpr uint64_t kTimerDivisor = 65536;    // clocks per tick

// Timer ticks since midnight (absolute, not wrapped at the day) at `dayNs`
// nanoseconds since the midnight of the day the program started.
uint64_t TickAt(int64_t dayNs);
// First nanosecond (since that midnight) of absolute tick `tick`.
int64_t TickStartNs(uint64_t tick);
// The hundredths field of the time of day at absolute tick `tick`.
uint8_t HundredthsOfTick(uint64_t tick);

// ---- state of each part back to program start (ResetConsole) ----

void ResetTextOutput();
void ResetKeyboard();
void ResetClock();
void ResetFiles();

// ---- the I/O status (io_status.cpp) ----

// Stores a failing operation's status number; 0 is ignored, so success leaves
// IoStatus as it was.
void RecordIoStatus(uint16_t status);

}  // namespace console

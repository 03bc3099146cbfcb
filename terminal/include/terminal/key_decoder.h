// Turns the bytes a terminal sends for keys into input events: keystrokes as
// a PC keyboard gives them (ASCII for ordinary keys, 0 and then the scan code
// for extended keys), and Ctrl-C, Ctrl-Z and the wheel as events of their
// own. A key sent as a sequence of bytes is decoded whole. The decoder only
// decodes; it never acts on what it finds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace terminal {

// What the input of a terminal becomes: keystrokes and the events that are
// no keystroke. The decoder gives Key, Break, Suspend and the wheel from the
// key bytes; the host gives Break, Resume and Resize from its signals. What
// each one does is for the program to decide.
enum class InputKind : uint8_t {
  Key,        // Bytes[0..Count) are a keystroke as the PC gives it
  Break,      // Ctrl-C: the key, or an interrupt from outside
  Suspend,    // Ctrl-Z
  Resume,     // back from a suspension: the terminal shows nothing of ours
  Resize,     // the terminal changed size
  WheelUp,    // the mouse wheel turned away from the user (an SGR mouse report)
  WheelDown,  // the mouse wheel turned towards the user
};

struct InputEvent {
  InputKind Kind;
  uint8_t Count;     // a Key's bytes: 1, or 2 for an extended key; 0 for the rest
  uint8_t Bytes[2];
};

// How long a lone ESC waits for the rest of a sequence before it counts as Esc.
constexpr int64_t kSequenceTimeoutNs = 30'000'000;

void ResetKeyDecoder();

// Feeds one byte. Returns the number of events completed into `events` (0
// while a sequence is still open; more than 1 when the byte breaks an open
// sequence and counts on its own, as ESC then Ctrl-C gives Esc and the
// break). A complete sequence of no known key gives 0 and scan code 0, a
// character that code page 437 lacks gives '?', so every key pressed is a
// keystroke; a terminal's report (focus, mouse, paste markers) or a malformed
// sequence gives nothing. `events` has room for kMaxEventsPerByte.
constexpr size_t kMaxEventsPerByte = 8;
size_t FeedKeyByte(uint8_t byte, InputEvent* events);

// Feeds `count` bytes in order, as FeedKeyByte; returns the number of events
// completed into `events`, which has room for count * kMaxEventsPerByte.
size_t FeedKeyBytes(const uint8_t* bytes, size_t count, InputEvent* events);

// Whether a sequence is open and waiting for more bytes.
bool IsSequencePending();

// Ends an open sequence after the timeout: a lone ESC becomes Esc (27), ESC
// ESC Alt+Esc, ESC [ and ESC O Alt+[ and Alt+O; a sequence cut off further in
// (and a cut-off UTF-8 character) is dropped, so no stray '[' or digits appear.
size_t FlushKeyDecoder(InputEvent* events);

}  // namespace terminal

// Turns the bytes a terminal sends for keys into what a PC keyboard gives:
// ASCII for ordinary keys, 0 and then the scan code for extended keys.
// A key sent as a sequence of bytes is decoded whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace terminal {

enum class KeyAction : uint8_t {
  Key,        // Bytes[0..Count) go into the key queue
  CtrlBreak,  // Ctrl-C
  Suspend,    // Ctrl-Z
  WheelUp,    // the mouse wheel turned away from the user (an SGR mouse report)
  WheelDown,  // the mouse wheel turned towards the user
};

struct DecodedKey {
  KeyAction Action;
  uint8_t Count;     // 1, or 2 for an extended key
  uint8_t Bytes[2];
};

// How long a lone ESC waits for the rest of a sequence before it counts as Esc.
constexpr int64_t kSequenceTimeoutNs = 30'000'000;

void ResetKeyDecoder();

// Feeds one byte. Returns the number of keys completed into `keys` (0 while a
// sequence is still open; more than 1 when the byte breaks an open sequence
// and counts on its own, as ESC then Ctrl-C gives Esc and the break). A
// complete sequence of no known key gives 0 and scan code 0, a character that
// code page 437 lacks gives '?', so every key pressed is a keystroke; a
// terminal's report (focus, mouse, paste markers) or a malformed sequence
// gives nothing. `keys` has room for kMaxKeysPerByte.
constexpr size_t kMaxKeysPerByte = 8;
size_t FeedKeyByte(uint8_t byte, DecodedKey* keys);

// Whether a sequence is open and waiting for more bytes.
bool IsSequencePending();

// Ends an open sequence after the timeout: a lone ESC becomes Esc (27), ESC
// ESC Alt+Esc, ESC [ and ESC O Alt+[ and Alt+O; a sequence cut off further in
// (and a cut-off UTF-8 character) is dropped, so no stray '[' or digits appear.
size_t FlushKeyDecoder(DecodedKey* keys);

}  // namespace terminal

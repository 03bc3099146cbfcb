// Turns the bytes a terminal sends for keys into what a PC keyboard gives:
// ASCII for ordinary keys, 0 and then the scan code for extended keys.
// A key sent as a sequence of bytes is decoded whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace keys {

enum class KeyAction : uint8_t {
  Key,        // Bytes[0..Count) go into the key queue
  CtrlBreak,  // Ctrl-C
  Suspend,    // Ctrl-Z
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
// sequence is still open; more than 1 when a broken sequence falls apart into
// keys of its own). `keys` has room for kMaxKeysPerByte.
constexpr size_t kMaxKeysPerByte = 8;
size_t FeedKeyByte(uint8_t byte, DecodedKey* keys);

// Whether a sequence is open and waiting for more bytes.
bool IsSequencePending();

// Ends an open sequence after the timeout: a lone ESC becomes Esc (27), the
// bytes of an unfinished sequence become keys of their own.
size_t FlushKeyDecoder(DecodedKey* keys);

}  // namespace keys

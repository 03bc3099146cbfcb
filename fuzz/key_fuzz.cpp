// Any byte stream from the terminal through the key decoder. The first byte
// sets how often the sequence timeout strikes. Every key that comes out must
// be what a PC keyboard gives: one byte, or 0 and a scan code; every other
// event carries no bytes, and none is one that only the host gives. Whatever came
// before, once the decoder is flushed a key the PC lacks (Menu) and a
// character outside code page 437 (the euro sign) are one keystroke each.
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.h"

namespace {

void CheckEvents(const terminal::InputEvent* decoded, size_t count) {
  if (count > terminal::kMaxEventsPerByte) std::abort();
  for (size_t i = 0; i < count; ++i) {
    const terminal::InputEvent& key = decoded[i];
    // Resume and Resize are the host's: no key byte can fake them.
    if (key.Kind == terminal::InputKind::Resume || key.Kind == terminal::InputKind::Resize) std::abort();
    // An event that is no keystroke (the wheel among them) carries no key bytes that could reach a key queue.
    if (key.Kind != terminal::InputKind::Key && key.Count != 0) std::abort();
    if (key.Kind != terminal::InputKind::Key) continue;
    if (key.Count != 1 && key.Count != 2) std::abort();
    if (key.Count == 1 && key.Bytes[0] == 0) std::abort();  // a lone 0 would swallow the next key
    if (key.Count == 2 && key.Bytes[0] != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t flushEvery = data[0] % 16 + 1;
  terminal::ResetKeyDecoder();
  terminal::InputEvent decoded[terminal::kMaxEventsPerByte];
  for (size_t i = 1; i < size; ++i) {
    CheckEvents(decoded, terminal::FeedKeyByte(data[i], decoded));
    if (i % flushEvery == 0 && terminal::IsSequencePending()) CheckEvents(decoded, terminal::FlushKeyDecoder(decoded));
  }
  CheckEvents(decoded, terminal::FlushKeyDecoder(decoded));
  if (terminal::IsSequencePending()) std::abort();  // a flush ends every open sequence
  const auto feedWhole = [&decoded](const char* bytes) {
    size_t keyCount = 0;
    for (const char* byte = bytes; *byte != '\0'; ++byte) {
      const size_t count = terminal::FeedKeyByte(static_cast<uint8_t>(*byte), decoded);
      CheckEvents(decoded, count);
      keyCount += count;
    }
    return keyCount;
  };
  if (feedWhole("\x1b[29~") != 1 || decoded[0].Count != 2 || decoded[0].Bytes[1] != 0) std::abort();
  if (feedWhole("\xe2\x82\xac") != 1 || decoded[0].Count != 1 || decoded[0].Bytes[0] != '?') std::abort();
  return 0;
}

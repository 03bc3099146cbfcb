// Any byte stream from the terminal through the filter that keeps the
// answers to the cursor-style query apart from the keys. The first byte sets
// how the stream is cut into reads. Every key byte that comes out came in,
// in the same order (the filter only drops), a style reported is one that
// DECSCUSR has, and whatever came before, a fresh filter takes xterm's
// answers between two keys as the style and the keys alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terminal/cursor_style.h"
#include "terminal/renderer.h"

namespace {

// Whether `keys` (keyCount bytes) is a subsequence of `bytes`, in order.
bool IsSubsequence(const uint8_t* keys, size_t keyCount, const uint8_t* bytes, size_t count) {
  size_t at = 0;
  for (size_t i = 0; i < count && at < keyCount; ++i) {
    if (bytes[i] == keys[at]) ++at;
  }
  return at == keyCount;
}

uint8_t Keys[4096 + terminal::kMaxAnswerBytes];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const size_t readLength = data[0] % 16 + 1;
  terminal::AnswerFilter filter = terminal::MakeAnswerFilter();
  size_t keyCount = 0;
  for (size_t at = 1; at < size; at += readLength) {
    const size_t count = size - at < readLength ? size - at : readLength;
    keyCount += terminal::FilterAnswerBytes(filter, data + at, count, Keys + keyCount);
    if (data[0] & 0x80) keyCount += terminal::ReleaseHeldKeys(filter, Keys + keyCount);
  }
  keyCount += terminal::ReleaseHeldKeys(filter, Keys + keyCount);
  if (keyCount > size - 1 || !IsSubsequence(Keys, keyCount, data + 1, size - 1)) std::abort();
  if (filter.Style != terminal::kNoCursorStyle && (filter.Style < 0 || filter.Style > terminal::kMaxCursorStyle)) {
    std::abort();
  }
  if (filter.HeldCount > terminal::kMaxAnswerBytes) std::abort();
  static const char kAnswered[] = "a\x1bP1$r2 q\x1b\\\x1b[?64;1;2c" "b";
  terminal::AnswerFilter fresh = terminal::MakeAnswerFilter();
  const size_t count = terminal::FilterAnswerBytes(fresh, reinterpret_cast<const uint8_t*>(kAnswered),
                                                   sizeof kAnswered - 1, Keys);
  if (count != 2 || Keys[0] != 'a' || Keys[1] != 'b' || fresh.Style != 2 || !fresh.IsDone) std::abort();
  return 0;
}

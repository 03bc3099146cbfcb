// Any byte stream from the terminal through the one filter that keeps the
// answers to every query (the cursor style, the device attributes, the
// window reports, kitty's) apart from the keys. The first byte sets how the
// stream is cut into reads (its low seven bits, the length less one) and,
// with bit 7, that what a key may begin is let go at each read's end, as the
// console does. Every key byte that comes out came in, in the same order (the
// filter only drops); a style reported is one that DECSCUSR has; sizes are
// never negative; once flushed nothing is held, and then answers of every
// kind that come whole between two keys vanish whole. A fresh filter passes
// an arrow key whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terminal/answer_filter.h"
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

uint8_t Keys[(1 << 16) + terminal::kMaxAnswerBytes];
terminal::AnswerFilter Filter;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  const size_t readLength = (data[0] & 0x7F) + 1u;
  const bool isReleasedEachRead = (data[0] & 0x80) != 0;
  Filter = terminal::MakeAnswerFilter();
  size_t keyCount = 0;
  for (size_t at = 1; at < size; at += readLength) {
    const size_t count = size - at < readLength ? size - at : readLength;
    const size_t kept = terminal::FilterAnswerBytes(Filter, data + at, count, Keys + keyCount);
    if (kept > count + terminal::kMaxAnswerBytes) std::abort();
    keyCount += kept;
    if (isReleasedEachRead) keyCount += terminal::ReleaseHeldKeys(Filter, Keys + keyCount);
    if (Filter.HeldCount > terminal::kMaxAnswerBytes) std::abort();
  }
  keyCount += terminal::ReleaseHeldKeys(Filter, Keys + keyCount);
  keyCount += terminal::FlushHeldAnswerBytes(Filter, Keys + keyCount);
  if (terminal::IsAnswerPending(Filter)) std::abort();
  if (keyCount > size - 1 || !IsSubsequence(Keys, keyCount, data + 1, size - 1)) std::abort();
  const terminal::TerminalAnswers& answers = Filter.Answers;
  if (answers.Style != terminal::kNoCursorStyle && (answers.Style < 0 || answers.Style > terminal::kMaxCursorStyle)) {
    std::abort();
  }
  if (answers.CellWidth < 0 || answers.CellHeight < 0 || answers.AreaWidth < 0 || answers.AreaHeight < 0) {
    std::abort();
  }
  // Once flushed, whatever came before, answers of every kind that come whole between keys vanish whole.
  static const char kBetweenKeys[] = "a\x1bP1$r2 q\x1b\\\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?64;1;2;4c" "b";
  const size_t between = terminal::FilterAnswerBytes(Filter, reinterpret_cast<const uint8_t*>(kBetweenKeys),
                                                     sizeof kBetweenKeys - 1, Keys);
  const terminal::TerminalAnswers& after = Filter.Answers;
  if (between != 2 || Keys[0] != 'a' || Keys[1] != 'b' || after.Style != 2 || !after.HasKitty ||
      after.CellWidth != 8 || !after.HasSixel || !after.IsComplete) {
    std::abort();
  }
  terminal::AnswerFilter fresh = terminal::MakeAnswerFilter();
  static const uint8_t kArrow[] = "\x1b[A";
  if (terminal::FilterAnswerBytes(fresh, kArrow, 3, Keys) != 3 || std::memcmp(Keys, kArrow, 3) != 0) std::abort();
  return 0;
}

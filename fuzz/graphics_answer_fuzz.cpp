// Any byte stream from the terminal through the graphics query's answer
// filter, in reads of a length the first byte sets. The keys that come out
// are the input with bytes taken away, never added or reordered; the sizes
// noted are never negative; once flushed nothing is held, and answers that
// then come whole between two keys leave the two keys alone. After a reset
// an arrow key goes through whole and a VT340's device attributes say sixel.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terminal/graphics_query.h"

namespace {

uint8_t Keys[1 << 16];
uint8_t Piece[256 + terminal::kMaxHeldGraphicsBytes];

// Whether Keys[0, count) is a subsequence of data[0, size).
bool IsSubsequence(const uint8_t* data, size_t size, size_t count) {
  size_t at = 0;
  for (size_t i = 0; i < size && at < count; ++i) {
    if (data[i] == Keys[at]) ++at;
  }
  return at == count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > sizeof Keys - terminal::kMaxHeldGraphicsBytes) return 0;
  const size_t readLength = data[0] % 255 + 1;
  ++data;
  --size;
  terminal::ResetGraphicsAnswers();
  terminal::GraphicsAnswers answers = {};
  size_t count = 0;
  for (size_t at = 0; at < size; at += readLength) {
    const size_t length = size - at < readLength ? size - at : readLength;
    const size_t kept = terminal::FilterGraphicsAnswers(data + at, length, answers, Piece);
    if (kept > length + terminal::kMaxHeldGraphicsBytes) std::abort();
    std::memcpy(Keys + count, Piece, kept);
    count += kept;
  }
  count += terminal::FlushGraphicsAnswers(Keys + count);
  if (terminal::IsGraphicsAnswerPending()) std::abort();
  if (!IsSubsequence(data, size, count)) std::abort();
  if (answers.CellWidth < 0 || answers.CellHeight < 0 || answers.AreaWidth < 0 || answers.AreaHeight < 0) {
    std::abort();
  }
  // Once flushed, whatever came before, answers that come whole between keys vanish whole.
  static const uint8_t kBetweenKeys[] = "j\x1b_Gi=31;OK\x1b\\\x1b[6;16;8tk";
  terminal::GraphicsAnswers after = {};
  const size_t between = terminal::FilterGraphicsAnswers(kBetweenKeys, sizeof kBetweenKeys - 1, after, Piece);
  if (between != 2 || Piece[0] != 'j' || Piece[1] != 'k' || !after.HasKitty || after.CellWidth != 8) std::abort();
  terminal::ResetGraphicsAnswers();
  terminal::GraphicsAnswers fresh = {};
  static const uint8_t kArrow[] = "\x1b[A";
  if (terminal::FilterGraphicsAnswers(kArrow, 3, fresh, Piece) != 3 || std::memcmp(Piece, kArrow, 3) != 0) std::abort();
  static const uint8_t kVt340[] = "\x1b[?63;1;2;4;6c";
  if (terminal::FilterGraphicsAnswers(kVt340, sizeof kVt340 - 1, fresh, Piece) != 0 || !fresh.HasSixel || !fresh.IsComplete) {
    std::abort();
  }
  return 0;
}

// The cursor style the terminal reports, so that a program that changes it
// gives back the style the user had. The query asks for the style (DECRQSS
// of DECSCUSR) and then for the device attributes (DA1), which every
// terminal answers: once that answer is in, the style's answer has come or
// never will. The answers come in among the key bytes; the filter keeps them
// apart, so that no byte of an answer becomes a key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace terminal {

// DECRQSS "SP q" (the cursor style), then DA1.
constexpr char kCursorStyleQuery[] = "\x1bP$q q\x1b\\\x1b[c";

// How long a program waits for the answers before its first frame: a local
// terminal answers within a few milliseconds; one that does not answer costs no more.
constexpr int64_t kCursorStyleWaitNs = 100'000'000;

// The most bytes of an answer the filter holds; a longer string is no answer of ours.
constexpr size_t kMaxAnswerBytes = 32;

// What the filter has seen of the answers.
struct AnswerFilter {
  uint8_t State;                   // where in a sequence it is (private to cursor_style.cpp)
  uint8_t Held[kMaxAnswerBytes];   // the bytes of the sequence it is in
  size_t HeldCount;
  int Style;                       // the style reported (0-6), or kNoCursorStyle
  bool IsDone;                     // the device attributes came: no more answers are due
};

// A filter that has seen nothing.
AnswerFilter MakeAnswerFilter();

// Takes `count` bytes that came in after the query: what belongs to an
// answer is kept back, everything else goes to `keys` in its order.
// `keys` has room for `count` + kMaxAnswerBytes bytes; returns how many it got.
size_t FilterAnswerBytes(AnswerFilter& filter, const uint8_t* bytes, size_t count, uint8_t* keys);

// Gives up what the filter holds of a key sequence that might have become an
// answer (a lone ESC, ESC [): it goes to `keys` (room for kMaxAnswerBytes).
// What it holds of an answer begun stays. Returns how many bytes went out.
size_t ReleaseHeldKeys(AnswerFilter& filter, uint8_t* keys);

// The style (0-6) of a DECSCUSR sequence "ESC [ n SP q" as terminfo's Se
// holds it, or kNoCursorStyle for anything else.
int ParseCursorStyleSequence(const char* sequence);

}  // namespace terminal

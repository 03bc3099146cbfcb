// The terminal's answers to a query, kept apart from the key bytes they
// arrive among. One filter takes every answer a query of ours can bring: the
// cursor style (DECRQSS, ESC P ... ESC \), the device attributes (DA1,
// CSI ? ... c), the window reports (CSI 6/4 ; h ; w t) and kitty's graphics
// answer (ESC _ G ... ESC \). Each caller sends the questions it needs, DA1
// last; whatever answers come are noted, and every other byte goes on to
// the keys, unchanged and in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/renderer.h"

namespace terminal {

// The most bytes of a sequence the filter holds: a longer CSI is no answer
// (it goes on as keys), a longer string is cut and read as no answer.
constexpr size_t kMaxAnswerBytes = 512;

// What the answers said.
struct TerminalAnswers {
  bool IsComplete;  // the device attributes came: no more answers are due
  bool HasSixel;    // the device attributes include 4
  bool HasKitty;    // the kitty query (image id 31) was answered OK
  int CellWidth;    // from CSI 16 t, 0 when not told
  int CellHeight;
  int AreaWidth;  // the text area, from CSI 14 t, 0 when not told
  int AreaHeight;
  int Style = kNoCursorStyle;  // the cursor style reported (0-6)
};

// What the filter has seen.
struct AnswerFilter {
  uint8_t State;                  // where in a sequence it is (private to answer_filter.cpp)
  uint8_t Held[kMaxAnswerBytes];  // the bytes of the sequence it is in
  size_t HeldCount;
  TerminalAnswers Answers;
};

// A filter that has seen nothing.
AnswerFilter MakeAnswerFilter();

// Takes `count` bytes read from the terminal: the answers in them are noted
// in filter.Answers and dropped; everything else goes to `keys` in its order.
// Bytes that may begin an answer are held until they end one or cannot.
// `keys` has room for `count` + kMaxAnswerBytes bytes; returns how many it got.
size_t FilterAnswerBytes(AnswerFilter& filter, const uint8_t* bytes, size_t count, uint8_t* keys);

// At the end of a read: gives up what the filter holds of a key's start
// (ESC, ESC [, ESC _, a CSI without '?'), for the key decoder to time out;
// what it holds of an answer begun (CSI ?, a string) stays. `keys` has room
// for kMaxAnswerBytes; returns how many bytes went out.
size_t ReleaseHeldKeys(AnswerFilter& filter, uint8_t* keys);

// Whether bytes are held that may still become an answer.
bool IsAnswerPending(const AnswerFilter& filter);

// After the key sequence timeout: gives every held byte up as keys (they
// were a key, such as a lone Esc), except a string begun ESC _ G, which is
// dropped (a late kitty answer, never a key: Alt-_ then G would be End).
// Returns their count, at most kMaxAnswerBytes.
size_t FlushHeldAnswerBytes(AnswerFilter& filter, uint8_t* keys);

}  // namespace terminal

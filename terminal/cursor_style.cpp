// The answers to the cursor-style query, kept apart from the key bytes they
// arrive among: a small state machine over ESC P ... ESC \ (the style) and
// ESC [ ? ... c (the device attributes). Bytes of any other sequence, a key's,
// go on to the keys as they came.
#include "terminal/cursor_style.h"

#include "terminal/renderer.h"

namespace terminal {
namespace {

constexpr uint8_t kEscape = 0x1B;

enum AnswerState : uint8_t {
  kGround,         // between sequences
  kAfterEscape,    // ESC: a key, or the start of an answer
  kAfterCsi,       // ESC [: a key, or the device attributes with '?'
  kInAttributes,   // ESC [ ?: the device attributes up to 'c'
  kInString,       // ESC P: the style's answer up to ESC backslash
  kStringEscape,   // ESC inside the string
};

// The style of an answer's text (after ESC P, before ESC \): "1$r" and "n q",
// n from 0 to 6. xterm before patch 373 sent 0 for a valid request, so either
// digit is taken where the style follows. Anything else is no style.
int ParseStyleAnswer(const uint8_t* text, size_t length) {
  if (length < 6 || (text[0] != '0' && text[0] != '1') || text[1] != '$' || text[2] != 'r') return kNoCursorStyle;
  if (text[length - 2] != ' ' || text[length - 1] != 'q') return kNoCursorStyle;
  int style = 0;
  for (size_t i = 3; i < length - 2; ++i) {
    if (text[i] < '0' || text[i] > '9' || i > 4) return kNoCursorStyle;
    style = style * 10 + (text[i] - '0');
  }
  return style <= kMaxCursorStyle ? style : kNoCursorStyle;
}

// Adds `byte` to the sequence held; a string too long for an answer keeps its start only.
void Hold(AnswerFilter& filter, uint8_t byte) {
  if (filter.HeldCount < kMaxAnswerBytes) filter.Held[filter.HeldCount++] = byte;
}

// Sends what is held to the keys, and starts again between sequences.
size_t Release(AnswerFilter& filter, uint8_t* keys) {
  for (size_t i = 0; i < filter.HeldCount; ++i) keys[i] = filter.Held[i];
  const size_t count = filter.HeldCount;
  filter.HeldCount = 0;
  filter.State = kGround;
  return count;
}

// Drops what is held: it was an answer.
void Drop(AnswerFilter& filter) {
  filter.HeldCount = 0;
  filter.State = kGround;
}

// Takes one byte in a state between sequences; returns the key bytes written.
size_t TakeGroundByte(AnswerFilter& filter, uint8_t byte, uint8_t* keys) {
  if (byte != kEscape) {
    keys[0] = byte;
    return 1;
  }
  Hold(filter, byte);
  filter.State = kAfterEscape;
  return 0;
}

// Takes one byte; returns the key bytes written to `keys`.
size_t TakeByte(AnswerFilter& filter, uint8_t byte, uint8_t* keys) {
  switch (filter.State) {
    case kGround:
      return TakeGroundByte(filter, byte, keys);
    case kAfterEscape:
      if (byte == 'P' || byte == '[') {
        Hold(filter, byte);
        filter.State = byte == 'P' ? kInString : kAfterCsi;
        return 0;
      }
      break;
    case kAfterCsi:
      if (byte == '?') {
        Hold(filter, byte);
        filter.State = kInAttributes;
        return 0;
      }
      break;
    case kInAttributes:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        Hold(filter, byte);
        return 0;
      }
      if (byte == 'c') {
        Drop(filter);
        filter.IsDone = true;
        return 0;
      }
      break;
    case kInString:
      // Control bytes and all: a string ends only at ESC.
      if (byte == kEscape) {
        filter.State = kStringEscape;
      } else {
        Hold(filter, byte);
      }
      return 0;
    case kStringEscape: {
      // ESC \ ends the string: after ESC P, the text of the answer; a string
      // too long was cut and so is no style. An ESC before anything else
      // breaks the string off, which is no answer, and begins a new sequence.
      const bool isWhole = byte == '\\' && filter.HeldCount < kMaxAnswerBytes;
      const int style = isWhole ? ParseStyleAnswer(filter.Held + 2, filter.HeldCount - 2) : kNoCursorStyle;
      if (style != kNoCursorStyle) filter.Style = style;
      Drop(filter);
      if (byte == '\\') return 0;
      TakeGroundByte(filter, kEscape, keys);
      return TakeByte(filter, byte, keys);
    }
  }
  // Not an answer: a key's sequence, which goes on as it came, this byte looked at afresh.
  const size_t released = Release(filter, keys);
  return released + TakeByte(filter, byte, keys + released);
}

}  // namespace

AnswerFilter MakeAnswerFilter() { return AnswerFilter{kGround, {}, 0, kNoCursorStyle, false}; }

size_t FilterAnswerBytes(AnswerFilter& filter, const uint8_t* bytes, size_t count, uint8_t* keys) {
  size_t keyCount = 0;
  for (size_t i = 0; i < count; ++i) keyCount += TakeByte(filter, bytes[i], keys + keyCount);
  return keyCount;
}

size_t ReleaseHeldKeys(AnswerFilter& filter, uint8_t* keys) {
  if (filter.State != kAfterEscape && filter.State != kAfterCsi) return 0;
  return Release(filter, keys);
}

int ParseCursorStyleSequence(const char* sequence) {
  if (sequence == nullptr || sequence[0] != '\x1b' || sequence[1] != '[') return kNoCursorStyle;
  int style = 0;
  size_t at = 2;
  for (; sequence[at] >= '0' && sequence[at] <= '9' && at < 4; ++at) style = style * 10 + (sequence[at] - '0');
  if (at == 2 || sequence[at] != ' ' || sequence[at + 1] != 'q' || sequence[at + 2] != '\0') return kNoCursorStyle;
  return style <= kMaxCursorStyle ? style : kNoCursorStyle;
}

}  // namespace terminal

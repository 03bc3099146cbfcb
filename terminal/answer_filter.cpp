// The answers picked out of the bytes the terminal sends, by a small state
// machine over them. An answer is a sequence no key sends: CSI ? ... (the
// device attributes; with another final, a garbled answer, dropped), CSI
// digits t (a window report), ESC P ... ESC \ (the cursor style's) and an
// APC that begins with G (kitty's). Every other sequence, and every byte
// outside one, is a key and goes on as it came.
#include "terminal/answer_filter.h"

#include <cstring>

namespace terminal {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr int kMaxParameters = 32;

enum AnswerState : uint8_t {
  kGround,        // between sequences
  kAfterEscape,   // ESC: a key, or the start of an answer
  kInCsi,         // ESC [ and its parameters: a key's, or an answer by its final
  kAfterApc,      // ESC _: a kitty answer if G follows, else Alt-_
  kInString,      // ESC P or ESC _ G: an answer's text up to ESC backslash
  kStringEscape,  // ESC inside the string
};

// Adds `byte` to the sequence held; false when there is no room.
bool Hold(AnswerFilter& filter, uint8_t byte) {
  if (filter.HeldCount == kMaxAnswerBytes) return false;
  filter.Held[filter.HeldCount++] = byte;
  return true;
}

// Sends what is held to the keys, and starts again between sequences.
size_t Release(AnswerFilter& filter, uint8_t* keys) {
  const size_t count = filter.HeldCount;
  std::memcpy(keys, filter.Held, count);
  filter.HeldCount = 0;
  filter.State = kGround;
  return count;
}

// Drops what is held: it was an answer.
void Drop(AnswerFilter& filter) {
  filter.HeldCount = 0;
  filter.State = kGround;
}

// The style of a DECRQSS answer's text (after ESC P, before ESC \): "1$r" and
// "n q", n from 0 to 6. xterm before patch 373 sent 0 for a valid request,
// so either digit is taken where the style follows. Anything else is no style.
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

// The numbers of the held CSI's parameters (after ESC [ and an optional ?),
// missing ones as 0; returns how many.
int ReadParameters(const AnswerFilter& filter, int* values) {
  size_t at = 2;
  if (at < filter.HeldCount && filter.Held[at] == '?') ++at;
  int count = 0;
  int value = 0;
  bool isAny = false;
  for (; at < filter.HeldCount; ++at) {
    const uint8_t byte = filter.Held[at];
    if (byte >= '0' && byte <= '9') {
      value = value > 100000 ? value : value * 10 + (byte - '0');  // a garbled giant number stays large, never overflows
      isAny = true;
    } else if (byte == ';' && count < kMaxParameters) {
      values[count++] = value;
      value = 0;
    }
  }
  if ((isAny || count > 0) && count < kMaxParameters) values[count++] = value;
  return count;
}

// A whole CSI is held, its final last: notes it when it is an answer;
// returns whether it was one (and is to be dropped).
bool TakeCsiAnswer(AnswerFilter& filter, uint8_t final) {
  TerminalAnswers& answers = filter.Answers;
  int values[kMaxParameters];
  const int count = ReadParameters(filter, values);
  if (filter.Held[2] == '?') {
    if (final == 'c') {
      answers.IsComplete = true;
      for (int i = 1; i < count; ++i) answers.HasSixel |= values[i] == 4;
      return true;
    }
    // CSI ? with parameters and another final is a garbled answer (no key
    // sends one); CSI ? and a final alone is a key's, and goes on.
    return filter.HeldCount > 4;
  }
  if (final != 't') return false;
  // CSI 6 ; height ; width t is the cell, CSI 4 ; height ; width t the text area.
  if (count == 3 && values[1] > 0 && values[2] > 0 && values[1] < 10000 && values[2] < 100000) {
    if (values[0] == 6) {
      answers.CellHeight = values[1];
      answers.CellWidth = values[2];
    } else if (values[0] == 4) {
      answers.AreaHeight = values[1];
      answers.AreaWidth = values[2];
    }
  }
  return true;
}

// A whole string is held, not cut, without its ESC \: notes it when it is an answer.
void TakeStringAnswer(AnswerFilter& filter) {
  const uint8_t* text = filter.Held + 2;
  const size_t length = filter.HeldCount - 2;
  if (filter.Held[1] == 'P') {
    const int style = ParseStyleAnswer(text, length);
    if (style != kNoCursorStyle) filter.Answers.Style = style;
    return;
  }
  static constexpr char kKittyOk[] = "Gi=31;OK";
  if (length == sizeof kKittyOk - 1 && std::memcmp(text, kKittyOk, length) == 0) filter.Answers.HasKitty = true;
}

// Takes one byte; returns the key bytes written to `keys`.
size_t TakeByte(AnswerFilter& filter, uint8_t byte, uint8_t* keys) {
  switch (filter.State) {
    case kGround:
      if (byte != kEscape) {
        keys[0] = byte;
        return 1;
      }
      Hold(filter, byte);
      filter.State = kAfterEscape;
      return 0;
    case kAfterEscape:
      if (byte == '[' || byte == '_' || byte == 'P') {
        Hold(filter, byte);
        filter.State = byte == '[' ? kInCsi : byte == '_' ? kAfterApc : kInString;
        return 0;
      }
      break;
    case kAfterApc:
      if (byte == 'G') {
        Hold(filter, byte);
        filter.State = kInString;
        return 0;
      }
      break;
    case kInCsi:
      if (byte >= 0x20 && byte <= 0x3F) {
        if (Hold(filter, byte)) return 0;
        break;  // too long for an answer
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        Hold(filter, byte);
        if (!TakeCsiAnswer(filter, byte)) return Release(filter, keys);
        Drop(filter);
        return 0;
      }
      break;
    case kInString:
      // Control bytes and all: a string ends only at ESC. Past the room only its start is kept.
      Hold(filter, byte);
      if (byte == kEscape) filter.State = kStringEscape;
      return 0;
    case kStringEscape:
      // ESC \ ends the string. An ESC before anything else breaks it off
      // garbled (dropped: no key begins ESC P ... or ESC _ G ... and runs on
      // to an ESC), and begins a new sequence.
      if (byte == '\\') {
        const bool isCut = filter.HeldCount == kMaxAnswerBytes;
        if (filter.Held[filter.HeldCount - 1] == kEscape) --filter.HeldCount;
        if (!isCut) TakeStringAnswer(filter);
        Drop(filter);
        return 0;
      }
      Drop(filter);
      Hold(filter, kEscape);
      filter.State = kAfterEscape;
      return TakeByte(filter, byte, keys);
  }
  // Not an answer: a key's sequence, which goes on as it came, this byte looked at afresh.
  const size_t released = Release(filter, keys);
  return released + TakeByte(filter, byte, keys + released);
}

}  // namespace

AnswerFilter MakeAnswerFilter() {
  AnswerFilter filter;
  filter.State = kGround;
  filter.HeldCount = 0;
  filter.Answers = {};
  return filter;
}

size_t FilterAnswerBytes(AnswerFilter& filter, const uint8_t* bytes, size_t count, uint8_t* keys) {
  size_t keyCount = 0;
  for (size_t i = 0; i < count; ++i) keyCount += TakeByte(filter, bytes[i], keys + keyCount);
  return keyCount;
}

size_t ReleaseHeldKeys(AnswerFilter& filter, uint8_t* keys) {
  const bool isKeyStart = filter.State == kAfterEscape || filter.State == kAfterApc ||
                          (filter.State == kInCsi && (filter.HeldCount < 3 || filter.Held[2] != '?'));
  return isKeyStart ? Release(filter, keys) : 0;
}

bool IsAnswerPending(const AnswerFilter& filter) { return filter.HeldCount > 0; }

size_t FlushHeldAnswerBytes(AnswerFilter& filter, uint8_t* keys) {
  const bool isKittyString = (filter.State == kInString || filter.State == kStringEscape) && filter.Held[1] == '_';
  if (isKittyString) {
    Drop(filter);
    return 0;
  }
  return Release(filter, keys);
}

}  // namespace terminal

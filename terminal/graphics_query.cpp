// The answers to the graphics query picked out of the bytes the terminal
// sends, by a small state machine over them. An answer is a sequence no key
// sends: CSI ? ... (the device attributes; any other final a garbled
// answer, dropped), CSI digits t (a window report) and an APC that begins
// with G (a kitty answer). Every other sequence, and every byte outside one,
// is a key and goes on unchanged and in order.
#include "terminal/graphics_query.h"

#include <cstdlib>
#include <cstring>

namespace terminal {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int kMaxParameters = 32;

enum class FilterState : uint8_t {
  Ground,
  Escape,     // ESC held
  Csi,        // ESC [ and parameters held
  ApcStart,   // ESC _ held: a kitty answer if G follows
  Apc,        // ESC _ G and its text held
  ApcEscape,  // within the APC, an ESC: the string terminator if \ follows
};

struct GraphicsFilter {
  FilterState State;
  uint8_t Held[kMaxHeldGraphicsBytes];
  size_t HeldCount;
};

GraphicsFilter Filter;

// Whether `value` is set and not empty.
bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// Whether `text` begins with `prefix`.
bool StartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Copies the held bytes to `keys` and forgets them; returns their count.
size_t ReleaseHeld(uint8_t* keys) {
  const size_t count = Filter.HeldCount;
  std::memcpy(keys, Filter.Held, count);
  Filter.HeldCount = 0;
  Filter.State = FilterState::Ground;
  return count;
}

// Holds one more byte; false when there is no room (the sequence is no answer).
bool Hold(uint8_t byte) {
  if (Filter.HeldCount == sizeof Filter.Held) return false;
  Filter.Held[Filter.HeldCount++] = byte;
  return true;
}

// The numbers of the held CSI's parameters (after ESC [ and an optional ?),
// missing ones as 0; returns how many.
int ReadParameters(int* values) {
  size_t at = 2;
  if (at < Filter.HeldCount && Filter.Held[at] == '?') ++at;
  int count = 0;
  int value = 0;
  bool isAny = false;
  for (; at < Filter.HeldCount; ++at) {
    const uint8_t byte = Filter.Held[at];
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

// A whole CSI is held, ending in `final`: notes it when it is an answer;
// returns whether it was one (and is dropped).
bool TakeCsiAnswer(uint8_t final, GraphicsAnswers& answers) {
  const bool isPrivate = Filter.HeldCount > 2 && Filter.Held[2] == '?';
  int values[kMaxParameters];
  const int count = ReadParameters(values);
  if (isPrivate) {
    // The device attributes; CSI ? with any other final is no key either, so a garbled answer is dropped too.
    if (final == 'c') {
      answers.IsComplete = true;
      for (int i = 1; i < count; ++i) answers.HasSixel |= values[i] == 4;
    }
    return true;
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

// A whole APC that began with G is held: a kitty answer, OK for our image id.
void TakeKittyAnswer(GraphicsAnswers& answers) {
  static constexpr char kOk[] = "Gi=31;OK";
  const size_t length = sizeof kOk - 1;
  // ESC _ at the front, ESC at the back: the text between.
  if (Filter.HeldCount == 2 + length + 1 && std::memcmp(Filter.Held + 2, kOk, length) == 0) answers.HasKitty = true;
}

// Takes one byte; returns the key bytes it lets go into `keys`.
size_t TakeByte(uint8_t byte, GraphicsAnswers& answers, uint8_t* keys) {
  switch (Filter.State) {
    case FilterState::Ground:
      if (byte != kEsc) {
        keys[0] = byte;
        return 1;
      }
      Hold(byte);
      Filter.State = FilterState::Escape;
      return 0;
    case FilterState::Escape:
      if (byte == '[' || byte == '_') {
        Hold(byte);
        Filter.State = byte == '[' ? FilterState::Csi : FilterState::ApcStart;
        return 0;
      }
      break;
    case FilterState::ApcStart:
      if (byte == 'G') {
        Hold(byte);
        Filter.State = FilterState::Apc;
        return 0;
      }
      break;
    case FilterState::Csi:
      if (byte >= 0x20 && byte <= 0x3F) {
        if (Hold(byte)) return 0;
        break;  // too long for an answer
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        Hold(byte);
        if (TakeCsiAnswer(byte, answers)) {
          Filter.HeldCount = 0;
          Filter.State = FilterState::Ground;
          return 0;
        }
        return ReleaseHeld(keys);
      }
      break;
    case FilterState::Apc:
      if (byte == kEsc) {
        Hold(byte);
        Filter.State = FilterState::ApcEscape;
        return 0;
      }
      // An answer longer than the room is no answer of ours: dropped all the same, as no key begins so.
      if (!Hold(byte)) Filter.HeldCount = 3;
      return 0;
    case FilterState::ApcEscape:
      // ESC \ ends the string. Any other byte after the ESC ends it garbled
      // (dropped, as no key begins ESC _ G), and the ESC begins what follows.
      if (byte == '\\') {
        TakeKittyAnswer(answers);
        Filter.HeldCount = 0;
        Filter.State = FilterState::Ground;
        return 0;
      }
      Filter.HeldCount = 0;
      Hold(kEsc);
      Filter.State = FilterState::Escape;
      return TakeByte(byte, answers, keys);
  }
  // Not an answer: what is held goes on as keys, and the byte is taken afresh.
  const size_t released = ReleaseHeld(keys);
  return released + TakeByte(byte, answers, keys + released);
}

}  // namespace

GraphicsEnvironment ReadGraphicsEnvironment() {
  return GraphicsEnvironment{std::getenv("SCRTOOL_GRAPHICS"), std::getenv("TERM"), std::getenv("STY"),
                             std::getenv("TMUX")};
}

bool IsGraphicsQueryWanted(const GraphicsEnvironment& environment, GraphicsChoice choice) {
  if (choice != GraphicsChoice::Detect) return choice == GraphicsChoice::Pixels;
  if (IsSet(environment.Graphics) && std::strcmp(environment.Graphics, "cells") == 0) return false;
  if (IsSet(environment.Graphics) && std::strcmp(environment.Graphics, "pixels") == 0) return true;
  // tmux and GNU screen draw their own cells and pass no graphics through.
  const bool isMultiplexed = IsSet(environment.Sty) || IsSet(environment.Tmux) ||
                             StartsWith(environment.Term, "screen") || StartsWith(environment.Term, "tmux");
  return !isMultiplexed;
}

void ResetGraphicsAnswers() {
  Filter.State = FilterState::Ground;
  Filter.HeldCount = 0;
}

size_t FilterGraphicsAnswers(const uint8_t* bytes, size_t count, GraphicsAnswers& answers, uint8_t* keys) {
  size_t keyCount = 0;
  for (size_t i = 0; i < count; ++i) keyCount += TakeByte(bytes[i], answers, keys + keyCount);
  return keyCount;
}

bool IsGraphicsAnswerPending() { return Filter.HeldCount > 0; }

size_t FlushGraphicsAnswers(uint8_t* keys) {
  // An APC that began ESC _ G is no key; any other held bytes are.
  if (Filter.State == FilterState::Apc || Filter.State == FilterState::ApcEscape) {
    Filter.HeldCount = 0;
    Filter.State = FilterState::Ground;
    return 0;
  }
  return ReleaseHeld(keys);
}

GraphicsWay ChooseGraphicsWay(const GraphicsAnswers& answers, int columns, int rows, int windowWidth,
                              int windowHeight, CellPixels& cell) {
  cell = {answers.CellWidth, answers.CellHeight};
  if ((cell.Width <= 0 || cell.Height <= 0) && columns > 0 && rows > 0) {
    const bool hasArea = answers.AreaWidth > 0 && answers.AreaHeight > 0;
    cell.Width = (hasArea ? answers.AreaWidth : windowWidth) / columns;
    cell.Height = (hasArea ? answers.AreaHeight : windowHeight) / rows;
  }
  if (cell.Width <= 0 || cell.Height <= 0) return GraphicsWay::Cells;
  if (answers.HasKitty) return GraphicsWay::Kitty;
  if (answers.HasSixel) return GraphicsWay::Sixel;
  return GraphicsWay::Cells;
}

}  // namespace terminal

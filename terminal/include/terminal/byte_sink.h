// A caller's buffer being written into: writers append without checking room
// each time, and look once at the end whether everything fitted.
#pragma once

#include <cstddef>

namespace terminal {

struct ByteSink {
  char* Out;
  size_t Capacity;
  size_t Count;
  bool IsFull;  // something did not fit; what came after it was dropped too
};

// Adds `count` bytes, or marks the sink full when they do not fit.
inline void AppendBytes(ByteSink& sink, const char* bytes, size_t count) {
  if (sink.IsFull || sink.Capacity - sink.Count < count) {
    sink.IsFull = true;
    return;
  }
  for (size_t i = 0; i < count; ++i) sink.Out[sink.Count + i] = bytes[i];
  sink.Count += count;
}

// Writes `value` (0 or more) in decimal into `out`; returns the digit count.
inline size_t FormatNumber(int value, char* out) {
  char digits[12];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

}  // namespace terminal

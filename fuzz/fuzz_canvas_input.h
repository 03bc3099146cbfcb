// How canvas_fuzz and picture_fuzz read their bytes: the first byte picks
// the name (bits 0-2: .ans .bin .xb .nfo .scr .tnd, none, .PCB, which steer
// detection by suffix) and
// a window of rows (bit 3, its place in bits 4-7); the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "art/canvas.h"

namespace fuzzing {

// Reads the file in `data` (at least one byte) into `canvas` as the first
// byte asks; false where the reader refused it.
inline bool ReadFuzzCanvas(const uint8_t* data, size_t size, art::Canvas& canvas, art::LoadReport& report) {
  constexpr const char* kNames[8] = {"x.ans", "x.bin", "x.xb", "x.nfo", "x.scr", "x.tnd", nullptr, "X.PCB"};
  const uint8_t choice = data[0];
  art::LoadRequest request;
  if ((choice & 0x08) != 0) {
    request.HasRowWindow = true;
    request.FirstRow = (choice >> 4) * 7;
    request.RowCount = 1 + (choice >> 4);
  }
  const bool isRead = art::ReadCanvas(kNames[choice & 7], data + 1, size - 1, request, canvas, report);
  // A refusal says why.
  if (!isRead && report.Problem.Text[0] == '\0') std::abort();
  return isRead;
}

}  // namespace fuzzing

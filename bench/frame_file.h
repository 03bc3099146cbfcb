// A sequence of frames as the benchmark programs pass it on: the 80 x 25
// cell store of each frame and the cursor over it, in a file of fixed
// records (pcscreen::kScreenBytes of cells, then the 0-based cursor column and row).
#pragma once

#include <cstdint>

#include "pcscreen/cell_store.h"

namespace bench {

constexpr int kMaxFrames = 512;  // the pager's scroll through 200 rows and back takes some 190

struct FrameCells {
  uint8_t Cells[pcscreen::kScreenBytes];  // character then attribute, row by row
  uint8_t CursorColumn;                  // 0-based
  uint8_t CursorRow;
};

struct FrameSequence {
  FrameCells Frames[kMaxFrames];
  int Count;
};

// Writes the frames of `sequence` to `path`; false when the file cannot be written.
bool WriteFrameFile(const char* path, const FrameSequence& sequence);

// Reads the frames of `path` into `sequence`; false when the file cannot be
// read, is not whole records or holds more than kMaxFrames.
bool ReadFrameFile(const char* path, FrameSequence& sequence);

}  // namespace bench

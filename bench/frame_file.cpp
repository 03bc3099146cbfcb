// The frame files between frame_bytes and ncurses_peer.
#include "bench/frame_file.h"

#include <cstdio>

namespace bench {
namespace {

constexpr size_t kRecordBytes = pcscreen::kScreenBytes + 2;

}  // namespace

bool WriteFrameFile(const char* path, const FrameSequence& sequence) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool isWritten = true;
  for (int i = 0; i < sequence.Count; ++i) {
    const FrameCells& frame = sequence.Frames[i];
    uint8_t record[kRecordBytes];
    for (int offset = 0; offset < pcscreen::kScreenBytes; ++offset) record[offset] = frame.Cells[offset];
    record[pcscreen::kScreenBytes] = frame.CursorColumn;
    record[pcscreen::kScreenBytes + 1] = frame.CursorRow;
    isWritten = isWritten && std::fwrite(record, 1, kRecordBytes, file) == kRecordBytes;
  }
  return std::fclose(file) == 0 && isWritten;
}

bool ReadFrameFile(const char* path, FrameSequence& sequence) {
  sequence.Count = 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t record[kRecordBytes];
  size_t got = 0;
  bool isWhole = true;
  while ((got = std::fread(record, 1, kRecordBytes, file)) == kRecordBytes) {
    if (sequence.Count == kMaxFrames) {
      isWhole = false;
      break;
    }
    FrameCells& frame = sequence.Frames[sequence.Count++];
    for (int offset = 0; offset < pcscreen::kScreenBytes; ++offset) frame.Cells[offset] = record[offset];
    frame.CursorColumn = record[pcscreen::kScreenBytes];
    frame.CursorRow = record[pcscreen::kScreenBytes + 1];
  }
  // A short last record means the file is not one of ours.
  isWhole = isWhole && got == 0 && std::ferror(file) == 0;
  std::fclose(file);
  return isWhole;
}

}  // namespace bench

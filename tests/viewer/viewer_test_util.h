// Helpers for the viewer's tests: a temporary directory to run in, image
// files, and the screen as text at a moment of the run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pcscreen/cell_store.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_folder.h"

namespace viewertest {

// A fresh directory that is the current one while the object lives.
struct CurrentTempFolder : testsupport::TempFolder {
  CurrentTempFolder() : TempFolder(testsupport::FolderUse::AsCurrentDirectory) {}
};

inline void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A plain compressed full screen of `character` in `attribute`.
inline std::vector<uint8_t> FullScreenImage(uint8_t character, uint8_t attribute) {
  std::vector<uint8_t> image = {0x01, 0x00, 0x24, 0x9C, 0x9C, 0x24};
  for (int run = 0; run < 8; ++run) image.insert(image.end(), {0x00, 250, character});
  for (int run = 0; run < 8; ++run) image.insert(image.end(), {0x00, 250, attribute});
  return image;
}

// A plain compressed block of `character` in `attribute`.
inline std::vector<uint8_t> BlockImage(uint8_t width, uint8_t top, uint8_t height, uint8_t left,
                                       uint8_t character, uint8_t attribute) {
  const uint8_t cells = static_cast<uint8_t>(width * height);
  // The header, then one run of the character and one of the attribute.
  return {width, top, height, left, 0x24, 0x9C, 0x9C, 0x24, 0x00, cells, character, 0x00, cells, attribute};
}

// A raw screen, a whole screen's bytes (no tag at offset 2 or 4), of `character` in `attribute`.
inline std::vector<uint8_t> RawScreen(uint8_t character, uint8_t attribute, size_t length = pcscreen::kScreenBytes) {
  std::vector<uint8_t> image(length);
  for (size_t i = 0; i < length; ++i) image[i] = i % 2 == 0 ? character : attribute;
  return image;
}

// The last frame sent at or before `timeNs`; the terminal's screen then.
inline const scripted::Frame& FrameAt(int64_t timeNs) {
  const scripted::Frame* found = nullptr;
  for (const scripted::Frame& frame : scripted::Frames()) {
    if (frame.TimeNs <= timeNs) found = &frame;
  }
  if (found == nullptr) std::abort();
  return *found;
}

// Row `row` (0-based) of the screen at `timeNs`, from `column` on, trimmed.
inline std::string TextAt(int64_t timeNs, int row, int column, size_t length = 20) {
  const scripted::Frame& frame = FrameAt(timeNs);
  std::string text;
  for (int c = column; c < column + static_cast<int>(length) && c < 80; ++c) {
    text += static_cast<char>(frame.Cells[row * pcscreen::kRowBytes + c * 2]);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Keys, one a second from 1 s on: each of the viewer's waits takes one.
inline void TypeKeysEverySecond(int count) {
  for (int key = 1; key <= count; ++key) scripted::Type(scripted::At(scripted::Ms(1000 * key)), "x");
}

// The moment halfway between key `key` and the next (key 0: before the first).
constexpr int64_t AfterKey(int key) { return scripted::Ms(1000 * key + 500); }

}  // namespace viewertest

// Small helpers for the library's tests: a fresh library and screen, images
// loaded into ImageBuffer, cells read back from the store.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "pcscreen/cell_store.h"
#include "screenlib/screenlib_internal.h"
#include "tests/support/scripted_host.h"

namespace screentest {

// A fresh start in the video mode given: every module reset.
inline void ResetAll(uint16_t videoMode = pcscreen::kColourTextMode) { scripted::ResetForTest(videoMode); }

inline uint16_t Load(const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) std::memcpy(&screenlib::ImageBuffer[1], bytes.data(), bytes.size());
  return static_cast<uint16_t>(bytes.size());
}

inline void Show(const std::vector<uint8_t>& bytes) { screenlib::DisplayImage(Load(bytes)); }

inline uint8_t CharAt(int row, int column) {
  return pcscreen::TextCellMemory(pcscreen::kColourSegment)[row * pcscreen::kRowBytes + column * 2];
}
inline uint8_t AttrAt(int row, int column) {
  return pcscreen::TextCellMemory(pcscreen::kColourSegment)[row * pcscreen::kRowBytes + column * 2 + 1];
}

inline std::vector<uint8_t> Screen() {
  const uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  return std::vector<uint8_t>(cells, cells + pcscreen::kScreenBytes);
}

// Rotates every byte of `stream` left by one bit, as the rotated variant stores it.
inline std::vector<uint8_t> RotateLeft(std::vector<uint8_t> stream) {
  for (uint8_t& b : stream) b = static_cast<uint8_t>((b << 1) | (b >> 7));
  return stream;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const std::vector<uint8_t> kPlain = {0x24, 0x9C, 0x9C, 0x24};
const std::vector<uint8_t> kRotated = {0x9C, 0x24, 0x24, 0x9C};

}  // namespace screentest

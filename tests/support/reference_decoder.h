// The cell stream decoded the plain way, one item at a time, as the format
// describes it: the yardstick for the library's fast decoder in tests and in
// the image fuzzer. Works on copies of the planes, 1-based like the library's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "screenlib/image_layout.h"

namespace reference {

struct Planes {
  uint8_t Chars[pcscreen::kScreenCells + 1];
  uint8_t Attrs[pcscreen::kScreenCells + 1];
};

inline uint8_t StreamByte(const uint8_t* buffer, uint32_t position, bool isRotated) {
  const uint8_t value = buffer[position];
  return isRotated ? static_cast<uint8_t>((value >> 1) | (value << 7)) : value;
}

// The monochrome folding, written out again so the yardstick stands alone.
inline uint8_t FoldMono(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int folded = foreground >= 8 ? 15 : foreground >= 1 ? 7 : 0;
  const int background = (attribute >> 4) & 7;
  const int foldedBackground = background == 7 || folded == 0 ? 7 : 0;
  return static_cast<uint8_t>((attribute & 0x80) | (foldedBackground << 4) | folded);
}

// One pass; false when an item needs a byte past `loaded`.
inline bool DecodePass(const uint8_t* buffer, uint8_t* plane, bool isFolding, int32_t limit, bool isRotated,
                       uint32_t& position, uint32_t loaded) {
  int32_t count = 0;
  while (count <= limit) {
    if (position + 1 > loaded) return false;
    ++position;
    ++count;
    uint8_t value = StreamByte(buffer, position, isRotated);
    if (value != 0) {
      if (count <= pcscreen::kScreenCells) plane[count] = isFolding ? FoldMono(value) : value;
      continue;
    }
    if (position + 1 > loaded) return false;
    const uint8_t runLength = StreamByte(buffer, position + 1, isRotated);
    if (runLength == 0) {
      if (count <= pcscreen::kScreenCells) plane[count] = 0;
      position += 1;
      continue;
    }
    if (position + 2 > loaded) return false;
    value = StreamByte(buffer, position + 2, isRotated);
    if (isFolding) value = FoldMono(value);
    const int32_t last = count + runLength - 1;
    for (int32_t cell = count; cell <= std::min<int32_t>(last, pcscreen::kScreenCells); ++cell) plane[cell] = value;
    count = last;
    position += 2;
  }
  return true;
}

// Decodes the image in `buffer` (1-based, `length` bytes loaded) into `planes`
// as a full screen or as a block of `width` x `height` cells.
inline void DecodeImage(const uint8_t* buffer, uint16_t length, bool isFullScreen, bool isRotated, bool isMono,
                        uint8_t width, uint8_t height, Planes& planes) {
  const uint32_t loaded = std::min<uint32_t>(length, screenlib::kImageBufferSize);
  uint32_t position = isFullScreen ? 6 : 8;
  int32_t limit = pcscreen::kScreenCells - 1;
  if (!isFullScreen) limit = static_cast<int16_t>(static_cast<uint16_t>(width * height - 1));
  if (!DecodePass(buffer, planes.Chars, false, limit, isRotated, position, loaded)) return;
  DecodePass(buffer, planes.Attrs, isMono, limit, isRotated, position, loaded);
}

}  // namespace reference

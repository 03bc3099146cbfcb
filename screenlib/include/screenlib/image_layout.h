// The layout of a screen image: the two tags, where each kind keeps its tag
// and its cell stream, the rotation of the rotated variant, the items of a
// cell stream, the placement bytes of a block, and the names of the kinds.
// The library reads images by these facts; the tools that write, inspect and
// measure images take them from here too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "screenlib/screenlib.h"

namespace screenlib {

// The tag of each variant. In the rotated one every byte of the cell stream
// is stored rotated left by one bit; the bytes before the stream never are.
constexpr int kTagBytes = 4;
constexpr uint8_t kPlainSignature[kTagBytes] = {0x24, 0x9C, 0x9C, 0x24};
constexpr uint8_t kRotatedSignature[kTagBytes] = {0x9C, 0x24, 0x24, 0x9C};

// Image offsets, 0-based, of the parts of the two compressed kinds.
constexpr uint16_t kScreenTagOffset = 2;     // after two bytes that are not read
constexpr uint16_t kBlockTagOffset = 4;      // after the block's placement bytes
constexpr uint16_t kScreenStreamOffset = 6;  // the character plane's items, then the attribute plane's
constexpr uint16_t kBlockStreamOffset = 8;

// A raw copy of the text cell memory is exactly pcscreen::kScreenBytes long
// and carries no tag. Each plane of a full screen has pcscreen::kScreenCells
// cells; a block on the screen has no more.

// The byte that opens an escaped zero (0x00 0x00) or a run (0x00 n v); the
// same in both variants, since rotation leaves 0x00 as it is.
constexpr uint8_t kStreamEscape = 0x00;

// A stream byte as the rotated variant stores it: rotated left by one bit.
constexpr uint8_t RotateStreamByte(uint8_t value) { return static_cast<uint8_t>((value << 1) | (value >> 7)); }

// A stored byte of the rotated variant as it was meant: rotated right by one bit.
constexpr uint8_t UnrotateStreamByte(uint8_t value) { return static_cast<uint8_t>((value >> 1) | (value << 7)); }

// UnrotateStreamByte over `count` bytes, eight at a time where it can: each
// byte's low seven bits move down one place and its low bit becomes its top.
inline void UnrotateStreamBytes(const uint8_t* from, uint8_t* to, size_t count) {
  constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, &from[i], 8);
    word = ((word >> 1) & kLowBits) | ((word << 7) & ~kLowBits);
    std::memcpy(&to[i], &word, 8);
  }
  for (; i < count; ++i) to[i] = UnrotateStreamByte(from[i]);
}

// One item of a cell stream: a stretch of literals (one byte and one cell
// each, up to the next escape byte), an escaped zero (two bytes, one cell of
// 0x00) or a run (three bytes, `Cells` cells of `Value`).
enum class StreamItemKind : uint8_t { Literals, EscapedZero, Run };

struct StreamItem {
  StreamItemKind Kind;
  int32_t Cells;   // cells the item gives
  uint32_t Bytes;  // stream bytes it takes
  uint8_t Value;   // a run's value as meant (rotated back); 0 otherwise
};

// The number of literals from byte `at` of the `length` bytes of `stream`
// on: up to the next escape byte, the end of the bytes or `mostLiterals`,
// whichever comes first. One memchr finds the whole stretch, since rotation
// leaves the escape byte as it is.
inline int32_t CountStreamLiterals(const uint8_t* stream, size_t length, size_t at, int32_t mostLiterals) {
  const size_t span = std::min(length - at, static_cast<size_t>(mostLiterals));
  const void* escape = std::memchr(&stream[at], kStreamEscape, span);
  if (escape == nullptr) return static_cast<int32_t>(span);
  return static_cast<int32_t>(static_cast<const uint8_t*>(escape) - &stream[at]);
}

// Reads the item that the escape byte at byte `at` opens, an escaped zero or
// a run; false when the bytes end before the item does (`at` itself may lie
// past them).
inline bool ReadEscapedItem(const uint8_t* stream, size_t length, size_t at, bool isRotated, StreamItem& item) {
  if (at + 1 >= length) return false;
  const uint8_t runLength = isRotated ? UnrotateStreamByte(stream[at + 1]) : stream[at + 1];
  if (runLength == 0) {
    item = {.Kind = StreamItemKind::EscapedZero, .Cells = 1, .Bytes = 2, .Value = 0};
    return true;
  }
  if (at + 2 >= length) return false;
  const uint8_t value = isRotated ? UnrotateStreamByte(stream[at + 2]) : stream[at + 2];
  item = {.Kind = StreamItemKind::Run, .Cells = runLength, .Bytes = 3, .Value = value};
  return true;
}

// Reads the item at byte `at` of the `length` bytes of `stream`: a stretch
// of literals as CountStreamLiterals finds it (`mostLiterals` at least 1;
// its bytes are left in `stream` as stored), or the item an escape byte
// opens. False when the bytes end before the item does, so that an item cut
// short is never taken for a whole one.
inline bool ReadStreamItem(const uint8_t* stream, size_t length, size_t at, bool isRotated, int32_t mostLiterals,
                           StreamItem& item) {
  if (at >= length) return false;
  if (stream[at] != kStreamEscape) {
    const int32_t literals = CountStreamLiterals(stream, length, at, mostLiterals);
    item = {.Kind = StreamItemKind::Literals,
            .Cells = literals,
            .Bytes = static_cast<uint32_t>(literals),
            .Value = 0};
    return true;
  }
  return ReadEscapedItem(stream, length, at, isRotated, item);
}

// A block image opens with its placement in another order than the one it is
// held in: width, top row, height, left column. ReadBlockHeader and
// WriteBlockHeader are the one place that order is known.
constexpr int kBlockWidthByte = 0;
constexpr int kBlockTopByte = 1;
constexpr int kBlockHeightByte = 2;
constexpr int kBlockLeftByte = 3;

// The placement stored in the first four bytes of a block image.
inline pcscreen::CellRect ReadBlockHeader(const uint8_t* image) {
  return pcscreen::CellRect{
      .Width = image[kBlockWidthByte],
      .Left = image[kBlockLeftByte],
      .Height = image[kBlockHeightByte],
      .Top = image[kBlockTopByte],
  };
}

// Stores `placement` as the first four bytes of a block image.
inline void WriteBlockHeader(const pcscreen::CellRect& placement, uint8_t* image) {
  image[kBlockWidthByte] = placement.Width;
  image[kBlockTopByte] = placement.Top;
  image[kBlockHeightByte] = placement.Height;
  image[kBlockLeftByte] = placement.Left;
}

// The name of a kind as the viewer shows it; null for an image that is not
// recognised, which the viewer leaves unnamed.
inline const char* KindText(ImageKind kind) {
  switch (kind) {
    case CompressedScreen: return "compressed screen";
    case CompressedBlock: return "compressed block";
    case BinaryScreen: return "binary screen";
    case UnknownImage: break;
  }
  return nullptr;
}

}  // namespace screenlib

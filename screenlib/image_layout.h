// The layout of a screen image: the two tags, where each kind keeps its tag
// and its cell stream, the placement bytes of a block, and the names of the
// kinds. The library reads images by these facts; the tools that write,
// inspect and measure images take them from here too.
#pragma once

#include <cstdint>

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

// A raw copy of the text cell memory is exactly this long and carries no tag.
constexpr uint16_t kBinaryScreenLength = 4000;

// Cells in each plane of a full screen, 80 x 25; a block on the screen has no more.
constexpr int kPlaneCells = 2000;

// The byte that opens an escaped zero (0x00 0x00) or a run (0x00 n v); the
// same in both variants, since rotation leaves 0x00 as it is.
constexpr uint8_t kEscapeByte = 0x00;

// Where a block is placed on the screen, 0-based, held in this order.
struct BlockPlacement {
  uint8_t BlockWidth;   // columns
  uint8_t BlockLeft;    // first column
  uint8_t BlockHeight;  // rows
  uint8_t BlockTop;     // first row
};

// A block image opens with its placement in another order than the one it is
// held in: width, top row, height, left column.
constexpr int kBlockWidthByte = 0;
constexpr int kBlockTopByte = 1;
constexpr int kBlockHeightByte = 2;
constexpr int kBlockLeftByte = 3;

// The placement stored in the first four bytes of a block image.
inline BlockPlacement ReadBlockHeader(const uint8_t* image) {
  BlockPlacement placement;
  placement.BlockWidth = image[kBlockWidthByte];
  placement.BlockTop = image[kBlockTopByte];
  placement.BlockHeight = image[kBlockHeightByte];
  placement.BlockLeft = image[kBlockLeftByte];
  return placement;
}

// Stores `placement` as the first four bytes of a block image.
inline void WriteBlockHeader(const BlockPlacement& placement, uint8_t* image) {
  image[kBlockWidthByte] = placement.BlockWidth;
  image[kBlockTopByte] = placement.BlockTop;
  image[kBlockHeightByte] = placement.BlockHeight;
  image[kBlockLeftByte] = placement.BlockLeft;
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

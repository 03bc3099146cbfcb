// The screen image format: recognising a kind, expanding the cell stream into
// the planes, and putting the result on the screen.
#include <algorithm>
#include <cstring>

#include "console/cell_store.h"
#include "screenlib/screenlib_internal.h"

namespace screenlib {

uint8_t ImageBuffer[kImageBufferSize + 1];
uint8_t CharPlane[kPlaneCells + 1];
uint8_t AttrPlane[kPlaneCells + 1];
BlockPlacement BlockGeometry;

namespace {

constexpr uint16_t kTagOffsetScreen = 2;
constexpr uint16_t kTagOffsetBlock = 4;
constexpr uint16_t kBinaryScreenLength = 4000;
constexpr uint16_t kScreenStreamStart = 6;  // position of the last byte before the stream
constexpr uint16_t kBlockStreamStart = 8;
constexpr int16_t kFullScreenLimit = kPlaneCells - 1;

// Whether the four image bytes from `offset` hold `signature`.
bool HasSignatureAt(uint16_t offset, const uint8_t (&signature)[4]) {
  return std::memcmp(&ImageBuffer[offset + 1], signature, 4) == 0;
}

// Finds a tag at `offset` when all four of its bytes were loaded.
bool FindTagAt(uint16_t offset, uint16_t loaded, bool& isRotated) {
  if (loaded < offset + 4) return false;  // a tag counts only where it was loaded
  if (HasSignatureAt(offset, kPlainSignature)) {
    isRotated = false;
    return true;
  }
  if (HasSignatureAt(offset, kRotatedSignature)) {
    isRotated = true;
    return true;
  }
  return false;
}

// One pass of the decoder over `plane`. Returns false when the stream was cut
// short (an item needed a byte past `loaded`): decoding then ends, and the
// cells not yet produced keep their values.
bool DecodePass(uint8_t* plane, bool isAttributePass, int16_t limit, bool isRotated,
                uint16_t& position, uint16_t loaded) {
  const bool isFolding = isAttributePass && !IsColour();
  int32_t count = 0;  // wider than the 16 bits of the original, so a long malformed run cannot wrap
  while (count <= limit) {
    if (position + 1 > loaded) return false;
    ++position;
    ++count;
    uint8_t value = ReadImageByte(position, isRotated);
    if (value != 0) {
      if (isFolding) MapMonoAttribute(value);
      if (count <= kPlaneCells) plane[count] = value;
      continue;
    }
    if (position + 1 > loaded) return false;
    const uint8_t runLength = ReadImageByte(position + 1, isRotated);
    if (runLength == 0) {
      if (count <= kPlaneCells) plane[count] = 0;  // escaped zero: never folded
      position += 1;
      continue;
    }
    if (position + 2 > loaded) return false;
    value = ReadImageByte(position + 2, isRotated);
    if (isFolding) MapMonoAttribute(value);
    const int32_t last = count + runLength - 1;
    // Writes stop at the plane's end, but the run is consumed whole so the
    // next pass starts where it should.
    if (count <= kPlaneCells) {
      std::memset(&plane[count], value, std::min<int32_t>(last, kPlaneCells) - count + 1);
    }
    count = last;
    position += 2;
  }
  return true;
}

}  // namespace

ImageKind DetectImageKind(uint16_t length, bool& isRotated) {
  const uint16_t loaded = std::min(length, kImageBufferSize);
  isRotated = false;
  if (FindTagAt(kTagOffsetScreen, loaded, isRotated)) return CompressedScreen;
  if (FindTagAt(kTagOffsetBlock, loaded, isRotated)) {
    // Stored as width, top row, height, left column.
    BlockGeometry.BlockWidth = ImageBuffer[1];
    BlockGeometry.BlockTop = ImageBuffer[2];
    BlockGeometry.BlockHeight = ImageBuffer[3];
    BlockGeometry.BlockLeft = ImageBuffer[4];
    return CompressedBlock;
  }
  if (length == kBinaryScreenLength) return BinaryScreen;
  return UnknownImage;
}

void DecodeImage(bool isFullScreen, bool isRotated, uint16_t length) {
  const uint16_t loaded = std::min(length, kImageBufferSize);
  uint16_t position = isFullScreen ? kScreenStreamStart : kBlockStreamStart;
  int16_t limit = kFullScreenLimit;
  if (!isFullScreen) {
    // 16-bit product and difference as the original: a product of 0 gives
    // 0xFFFF, and a limit above 32767 counts as negative, so no item is read.
    const uint16_t cells = static_cast<uint16_t>(BlockGeometry.BlockWidth * BlockGeometry.BlockHeight);
    limit = static_cast<int16_t>(static_cast<uint16_t>(cells - 1));
  }
  if (!DecodePass(CharPlane, false, limit, isRotated, position, loaded)) return;
  DecodePass(AttrPlane, true, limit, isRotated, position, loaded);
}

void DisplayImage(uint16_t length) {
  bool isRotated = false;
  switch (DetectImageKind(length, isRotated)) {
    case CompressedScreen:
      DecodeImage(true, isRotated, length);
      ShowFullScreen();
      break;
    case CompressedBlock:
      DecodeImage(false, isRotated, length);
      ShowBlock();
      break;
    case BinaryScreen:
      // Copied as stored: no decoding, rotation or monochrome folding.
      std::memcpy(console::TextCellMemory(VideoSegment()), &ImageBuffer[1], kBinaryScreenLength);
      break;
    case UnknownImage:
      break;
  }
}

void ResetScreenLibrary() {
  std::memset(ImageBuffer, 0, sizeof ImageBuffer);
  std::memset(CharPlane, 0, sizeof CharPlane);
  std::memset(AttrPlane, 0, sizeof AttrPlane);
  BlockGeometry = BlockPlacement{};
  InitVideo();
}

}  // namespace screenlib

// The screen image format: recognising a kind, expanding the cell stream into
// the planes, and putting the result on the screen.
#include <algorithm>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "screenlib/screenlib_internal.h"

namespace screenlib {

uint8_t ImageBuffer[kImageBufferSize + 1];
uint8_t CharPlane[kPlaneCells + 1];
uint8_t AttrPlane[kPlaneCells + 1];
BlockPlacement BlockGeometry;

namespace {

constexpr int16_t kFullScreenLimit = kPlaneCells - 1;

// Whether the four image bytes from `offset` hold `signature`.
bool HasSignatureAt(uint16_t offset, const uint8_t (&signature)[kTagBytes]) {
  return std::memcmp(&ImageBuffer[offset + 1], signature, kTagBytes) == 0;
}

// Finds a tag at `offset` when all four of its bytes were loaded.
bool FindTagAt(uint16_t offset, uint16_t loaded, bool& isRotated) {
  if (loaded < offset + kTagBytes) return false;  // a tag counts only where it was loaded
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

// Stores `count` cells of `value` in `plane` from cell `first` on. Cells past
// 2000 are dropped: a run that reaches past the plane, or a block of more
// cells than the plane holds, is still consumed whole, so the next pass starts
// where it should, but nothing is written beyond the plane.
void StoreCells(uint8_t* plane, int32_t first, int32_t count, uint8_t value) {
  const int32_t last = std::min(first + count - 1, kPlaneCells);
  if (first <= last) std::memset(&plane[first], value, static_cast<size_t>(last - first + 1));
}

// The number of literals from `position` on, up to the next escape byte, at
// most `most` and none past `loaded`; `position` holds a literal. Part of
// the decoder's one fast path: a stretch of literals is found with one
// memchr and stored at once rather than item by item.
int32_t CountLiterals(uint32_t position, uint16_t loaded, int32_t most) {
  const size_t span = std::min<size_t>(loaded - position + 1, static_cast<size_t>(most));
  const void* escape = std::memchr(&ImageBuffer[position], kEscapeByte, span);
  if (escape == nullptr) return static_cast<int32_t>(span);
  return static_cast<int32_t>(static_cast<const uint8_t*>(escape) - &ImageBuffer[position]);
}

// `attribute` as MapMonoAttribute folds it; a copy, so that the decoder's
// own bytes stay in registers.
uint8_t FoldedAttribute(uint8_t attribute) {
  MapMonoAttribute(attribute);
  return attribute;
}

// Stores the `count` literals from `position` on in `plane` from cell `first`
// on, as far as the plane goes: each rotated back in the rotated variant and
// folded when `isFolding`. The positions all lie among the bytes loaded.
void StoreLiterals(uint8_t* plane, int32_t first, uint32_t position, int32_t count, bool isRotated,
                   bool isFolding) {
  const int32_t stored = std::min(count, kPlaneCells + 1 - first);
  if (stored <= 0) return;
  const uint8_t* stream = &ImageBuffer[position];
  uint8_t* cells = &plane[first];
  if (isFolding) {
    for (int32_t i = 0; i < stored; ++i) {
      cells[i] = FoldedAttribute(ReadImageByte(static_cast<uint16_t>(position + i), isRotated));
    }
  } else if (isRotated) {
    // Eight bytes a step, each rotated right by one bit, then the rest.
    constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
    int32_t i = 0;
    for (; i + 8 <= stored; i += 8) {
      uint64_t word = 0;
      std::memcpy(&word, &stream[i], 8);
      word = ((word >> 1) & kLowBits) | ((word << 7) & ~kLowBits);
      std::memcpy(&cells[i], &word, 8);
    }
    for (; i < stored; ++i) cells[i] = static_cast<uint8_t>((stream[i] >> 1) | (stream[i] << 7));
  } else {
    std::memcpy(cells, stream, static_cast<size_t>(stored));
  }
}

// One pass of the decoder over `plane`, from the byte after `position`, until
// more than `limit` cells are done. Returns false when the stream was cut
// short (an item needs a byte past `loaded`): decoding then ends, and the
// cells not yet produced keep their values.
bool DecodePass(uint8_t* plane, bool isAttributePass, int16_t limit, bool isRotated, uint16_t& position,
                uint16_t loaded) {
  const bool isFolding = isAttributePass && !IsColour();
  int32_t count = 0;  // wider than the 16 bits of the original, so a long malformed run cannot wrap
  uint32_t at = position;  // the last byte consumed
  while (count <= limit) {
    if (at + 1 > loaded) return false;
    if (ImageBuffer[at + 1] != kEscapeByte) {
      // Literals, one cell each, up to the next escape byte.
      const int32_t literals = CountLiterals(at + 1, loaded, limit + 1 - count);
      StoreLiterals(plane, count + 1, at + 1, literals, isRotated, isFolding);
      count += literals;
      at += static_cast<uint32_t>(literals);
      if (count > limit) break;
    }
    // The byte after `at`, if loaded, is an escape byte: its item is an
    // escaped zero or a run.
    if (at + 2 > loaded) return false;
    const uint8_t runLength = ReadImageByte(static_cast<uint16_t>(at + 2), isRotated);
    if (runLength == 0) {
      // An escaped zero: one cell of 0x00, never folded.
      ++count;
      if (count <= kPlaneCells) plane[count] = 0;
      at += 2;
      continue;
    }
    if (at + 3 > loaded) return false;
    uint8_t value = ReadImageByte(static_cast<uint16_t>(at + 3), isRotated);
    if (isFolding) value = FoldedAttribute(value);  // once for the whole run
    StoreCells(plane, count + 1, runLength, value);
    count += runLength;
    at += 3;
  }
  position = static_cast<uint16_t>(at);
  return true;
}

}  // namespace

ImageKind DetectImageKind(uint16_t length, bool& isRotated) {
  const uint16_t loaded = std::min(length, kImageBufferSize);
  isRotated = false;
  if (FindTagAt(kScreenTagOffset, loaded, isRotated)) return CompressedScreen;
  if (FindTagAt(kBlockTagOffset, loaded, isRotated)) {
    BlockGeometry = ReadBlockHeader(&ImageBuffer[1]);
    return CompressedBlock;
  }
  if (length == kBinaryScreenLength) return BinaryScreen;
  return UnknownImage;
}

void DecodeImage(bool isFullScreen, bool isRotated, uint16_t length) {
  const uint16_t loaded = std::min(length, kImageBufferSize);
  // Position p holds image byte p - 1, so the position before the stream's
  // first byte is the stream's offset.
  uint16_t position = isFullScreen ? kScreenStreamOffset : kBlockStreamOffset;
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
      std::memcpy(pcscreen::TextCellMemory(VideoSegment()), &ImageBuffer[1], kBinaryScreenLength);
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

// The screen image format: recognising a kind, expanding the cell stream into
// the planes, and putting the result on the screen.
#include <algorithm>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "screenlib_internal.h"

namespace screenlib {

uint8_t ImageBuffer[kImageBufferSize + 1];
uint8_t CharPlane[pcscreen::kScreenCells + 1];
uint8_t AttrPlane[pcscreen::kScreenCells + 1];
pcscreen::CellRect BlockGeometry;

namespace {

constexpr int16_t kFullScreenLimit = pcscreen::kScreenCells - 1;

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
// the plane's end are dropped: a run that reaches past the plane, or a block
// of more cells than the plane holds, is still consumed whole, so the next
// pass starts where it should, but nothing is written beyond the plane.
void StoreCells(uint8_t* plane, int32_t first, int32_t count, uint8_t value) {
  const int32_t last = std::min(first + count - 1, pcscreen::kScreenCells);
  if (first <= last) std::memset(&plane[first], value, static_cast<size_t>(last - first + 1));
}

// `attribute` as MapMonoAttribute folds it; a copy, so that the decoder's
// own bytes stay in registers.
uint8_t FoldedAttribute(uint8_t attribute) {
  MapMonoAttribute(attribute);
  return attribute;
}

// Stores the `count` literals from `position` of ImageBuffer on in `plane`
// from cell `first` on, as far as the plane goes: each as ReadImageByte
// gives it, and folded when `isFolding`. Part of the decoder's one fast
// path: a stretch of literals is stored at once rather than item by item.
void StoreLiterals(uint8_t* plane, int32_t first, size_t position, int32_t count, bool isRotated, bool isFolding) {
  const int32_t stored = std::min(count, pcscreen::kScreenCells + 1 - first);
  if (stored <= 0) return;
  uint8_t* cells = &plane[first];
  if (isFolding) {
    for (int32_t i = 0; i < stored; ++i) {
      cells[i] = FoldedAttribute(ReadImageByte(position + static_cast<size_t>(i), isRotated));
    }
  } else if (isRotated) {
    UnrotateStreamBytes(&ImageBuffer[position], cells, static_cast<size_t>(stored));  // ReadImageByte, 8 at a time
  } else {
    std::memcpy(cells, &ImageBuffer[position], static_cast<size_t>(stored));
  }
}

// One pass of the decoder over `plane`, from the position after `position`,
// until more than `limit` cells are done. Returns false when the stream was
// cut short (an item needs a position past `loaded`): decoding then ends,
// and the cells not yet produced keep their values.
bool DecodePass(uint8_t* plane, bool isAttributePass, int16_t limit, bool isRotated, uint16_t& position,
                uint16_t loaded) {
  const bool isFolding = isAttributePass && !IsColour();
  // Positions 1 to `loaded` of ImageBuffer hold the image, so positions are
  // the indices CountStreamLiterals takes. The escape byte is 0x00 stored
  // and meant, so it is told as stored; every other byte is read as
  // ReadImageByte gives it.
  const size_t end = size_t{loaded} + 1;  // past the last position loaded
  int32_t count = 0;  // wider than the 16 bits of the original, so a long malformed run cannot wrap
  uint32_t at = position;  // the last position consumed
  while (count <= limit) {
    if (at >= loaded) return false;
    if (ImageBuffer[at + 1] != kStreamEscape) {
      // Literals, one cell each, up to the next escape byte.
      const int32_t literals = CountStreamLiterals(ImageBuffer, end, at + 1, limit + 1 - count);
      StoreLiterals(plane, count + 1, at + 1, literals, isRotated, isFolding);
      count += literals;
      at += static_cast<uint32_t>(literals);
      if (count > limit) break;
    }
    // The byte after `at`, if loaded, is an escape byte: taken at once
    // rather than on the next round, which spares a test of the byte on the
    // decoder's one fast path. The byte after it is 0 for an escaped zero,
    // else a run's length, and then the run's value.
    if (at + 2 > loaded) return false;
    const uint8_t runLength = ReadImageByte(at + 2, isRotated);
    if (runLength == 0) {
      // One cell of 0x00, never folded.
      if (count + 1 <= pcscreen::kScreenCells) plane[count + 1] = 0;
      count += 1;
      at += 2;
      continue;
    }
    if (at + 3 > loaded) return false;
    const uint8_t value = ReadImageByte(at + 3, isRotated);
    // Folded once for the whole run.
    StoreCells(plane, count + 1, runLength, isFolding ? FoldedAttribute(value) : value);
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
  if (length == pcscreen::kScreenBytes) return BinaryScreen;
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
    const uint16_t cells = static_cast<uint16_t>(BlockGeometry.Width * BlockGeometry.Height);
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
      std::memcpy(pcscreen::TextCellMemory(VideoSegment()), &ImageBuffer[1], pcscreen::kScreenBytes);
      break;
    case UnknownImage:
      break;
  }
}

void ResetScreenLibrary() {
  std::memset(ImageBuffer, 0, sizeof ImageBuffer);
  std::memset(CharPlane, 0, sizeof CharPlane);
  std::memset(AttrPlane, 0, sizeof AttrPlane);
  BlockGeometry = pcscreen::CellRect{};
  InitVideo();
}

}  // namespace screenlib

// The screen image format: recognising a kind, expanding the cell stream into
// the planes, and putting the result on the screen.
#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The decoder finds the escape bytes (0x00, the same in both variants) of
// the stream from flags made for 64 positions at once, and moves literals
// and runs in 16-byte chunks. Each item's place depends on the one before,
// so the time goes by the number of items; these keep the work per item small.
constexpr int kWordBytes = 8;
constexpr int kChunkBytes = 16;
constexpr int kWindowPositions = 64;
constexpr uint64_t kEveryByteHigh = 0x8080808080808080;
// The quick steps take byte 0 of a word as its lowest; elsewhere the
// decoder goes byte by byte.
constexpr bool kIsLittleEndian = std::endian::native == std::endian::little;

// A quick item reads up to 16 literals and the three bytes of an escape item.
constexpr uint32_t kQuickItemBytes = kChunkBytes + 3;

// Bit i of ZeroWindows[w]: stream position 64w + i holds 0x00 (flagged for
// the positions of the image being decoded).
constexpr int kWindowCount = (kImageBufferSize + 1 + kWindowPositions - 1) / kWindowPositions;
uint64_t ZeroWindows[kWindowCount + 1];

// A pass writes its cells here first: its chunks may reach past the item's
// last cell, into cells that the items after it write again or that are
// never copied to the plane.
constexpr int kPassRoom = kPlaneCells + kChunkBytes + 255 + 2 * kChunkBytes;
uint8_t PassCells[kPassRoom];

// Eight bytes of ImageBuffer from position `position` on, as one word.
uint64_t ReadImageWord(uint32_t position) {
  uint64_t word = 0;
  std::memcpy(&word, &ImageBuffer[position], kWordBytes);
  return word;
}

// Each byte of `word` rotated right by one bit, as ReadImageByte does in the rotated variant.
uint64_t UnrotateWord(uint64_t word) { return ((word >> 1) & ~kEveryByteHigh) | ((word << 7) & kEveryByteHigh); }

// Bit i set for each byte i of the 16 from ImageBuffer position `position` that is 0x00.
uint32_t FlagZeroBytesOfChunk(uint32_t position) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ImageBuffer[position]));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
#else
  constexpr uint64_t kGatherFactor = 0x0102040810204080;  // bit 8i to bit 56 + i
  uint32_t flags = 0;
  for (int half = 0; half < 2; ++half) {
    const uint64_t word = ReadImageWord(position + half * kWordBytes);
    // 0x80 in exactly the bytes that are 0x00 (no carry crosses a byte), gathered into eight bits.
    const uint64_t zeroHighBits = ~(((word & ~kEveryByteHigh) + ~kEveryByteHigh) | word) & kEveryByteHigh;
    flags |= static_cast<uint32_t>((zeroHighBits >> 7) * kGatherFactor >> 56) << (half * kWordBytes);
  }
  return flags;
#endif
}

// Sets ZeroWindows for the windows that hold positions `first` to `last`.
void FlagZeroBytes(uint32_t first, uint32_t last) {
  constexpr int kChunksPerWindow = kWindowPositions / kChunkBytes;
  for (uint32_t window = first / kWindowPositions; window <= last / kWindowPositions; ++window) {
    uint64_t flags = 0;
    for (int chunk = 0; chunk < kChunksPerWindow; ++chunk) {
      const uint32_t position = window * kWindowPositions + chunk * kChunkBytes;
      if (position + kChunkBytes <= kImageBufferSize + 1) {
        flags |= uint64_t{FlagZeroBytesOfChunk(position)} << (chunk * kChunkBytes);
        continue;
      }
      // The buffer's last bytes, one by one.
      for (uint32_t at = position; at <= kImageBufferSize; ++at) {
        if (ImageBuffer[at] == 0) flags |= uint64_t{1} << (at - window * kWindowPositions);
      }
    }
    ZeroWindows[window] = flags;
  }
}

// Stores 16 stream bytes from `position` on, as ReadImageByte gives them, at cell `first`.
void CopyLiteralChunk(uint32_t position, int32_t first, bool isRotated) {
  uint64_t low = ReadImageWord(position);
  uint64_t high = ReadImageWord(position + kWordBytes);
  if (isRotated) {
    low = UnrotateWord(low);
    high = UnrotateWord(high);
  }
  std::memcpy(&PassCells[first], &low, kWordBytes);
  std::memcpy(&PassCells[first + kWordBytes], &high, kWordBytes);
}

// Stores `value` in 16-byte chunks from cell `first` on until at least
// `count` cells are covered; two chunks at least, which covers most runs
// without a loop.
void FillChunks(int32_t first, int32_t count, uint8_t value) {
  uint8_t chunk[kChunkBytes];
  std::memset(chunk, value, sizeof chunk);
  std::memcpy(&PassCells[first], chunk, kChunkBytes);
  std::memcpy(&PassCells[first + kChunkBytes], chunk, kChunkBytes);
  for (int32_t done = 2 * kChunkBytes; done < count; done += kChunkBytes) {
    std::memcpy(&PassCells[first + done], chunk, kChunkBytes);
  }
}

// Decodes the items of a pass into PassCells while they lie well inside
// the loaded bytes (at most `quickLast` as the last byte before an item)
// and the plane, and the pass goes on; stops at the first item that does
// not, leaving it to DecodeStep. Never while folding.
void DecodeQuickItems(bool isRotated, int32_t lastCell, uint32_t quickLast, int32_t& count, uint32_t& at) {
  uint32_t base = (at + 1) / kWindowPositions * kWindowPositions;
  uint64_t zeros = ZeroWindows[base / kWindowPositions] & (~uint64_t{0} << (at + 1 - base));
  while (count < lastCell && count < kPlaneCells && at <= quickLast) {
    if (zeros == 0) {
      // No escape byte left in this window: a chunk of literals while more
      // than a chunk lie before its end, then the next window, without the
      // positions already consumed.
      const int32_t ahead = static_cast<int32_t>(base + kWindowPositions) - static_cast<int32_t>(at + 1);
      if (ahead > kChunkBytes) {
        const int32_t taken = std::min<int32_t>(kChunkBytes, lastCell - count);
        CopyLiteralChunk(at + 1, count + 1, isRotated);
        count += taken;
        at += static_cast<uint32_t>(taken);
        continue;
      }
      base += kWindowPositions;
      zeros = ZeroWindows[base / kWindowPositions] & (~uint64_t{0} << (ahead < 0 ? -ahead : 0));
      continue;
    }
    const uint32_t offset = static_cast<uint32_t>(__builtin_ctzll(zeros));
    const uint32_t escape = base + offset;
    const int32_t literals = static_cast<int32_t>(escape - at - 1);
    CopyLiteralChunk(at + 1, count + 1, isRotated);
    if (literals > kChunkBytes || count + literals >= lastCell) {
      // More literals than a chunk holds, or the pass ends among them.
      const int32_t taken = std::min<int32_t>(std::min(literals, kChunkBytes), lastCell - count);
      count += taken;
      at += static_cast<uint32_t>(taken);
      continue;
    }
    count += literals;
    uint8_t runLength = ImageBuffer[escape + 1];
    if (isRotated) runLength = static_cast<uint8_t>((runLength >> 1) | (runLength << 7));
    uint32_t consumed = 3;
    if (runLength == 0) {
      PassCells[++count] = 0;  // escaped zero
      consumed = 2;
    } else {
      uint8_t value = ImageBuffer[escape + 2];
      if (isRotated) value = static_cast<uint8_t>((value >> 1) | (value << 7));
      FillChunks(count + 1, runLength, value);
      count += runLength;
    }
    at = escape + consumed - 1;
    zeros = offset + consumed < kWindowPositions ? zeros & (~uint64_t{0} << (offset + consumed)) : 0;
  }
}

// One step of a pass, byte by byte: a literal, an escaped zero or a run,
// each written as far as the plane goes. false, with nothing produced, when
// the stream is cut short (the item needs a byte past `loaded`).
bool DecodeStep(bool isRotated, bool isFolding, uint16_t loaded, int32_t& count, uint32_t& at) {
  if (at + 1 > loaded) return false;
  uint8_t value = ReadImageByte(static_cast<uint16_t>(at + 1), isRotated);
  if (value != 0) {
    if (isFolding) MapMonoAttribute(value);
    ++count;
    if (count <= kPlaneCells) PassCells[count] = value;
    at += 1;
    return true;
  }
  if (at + 2 > loaded) return false;
  const uint8_t runLength = ReadImageByte(static_cast<uint16_t>(at + 2), isRotated);
  if (runLength == 0) {
    ++count;
    if (count <= kPlaneCells) PassCells[count] = 0;  // escaped zero: never folded
    at += 2;
    return true;
  }
  if (at + 3 > loaded) return false;
  value = ReadImageByte(static_cast<uint16_t>(at + 3), isRotated);
  if (isFolding) MapMonoAttribute(value);
  const int32_t first = count + 1;
  count += runLength;
  // Writes stop at the plane's end, but the run is consumed whole so the
  // next pass starts where it should.
  if (first <= kPlaneCells) std::memset(&PassCells[first], value, std::min<int32_t>(count, kPlaneCells) - first + 1);
  at += 3;
  return true;
}

// Copies cells 1 to `count` of PassCells to `plane`, in 16-byte chunks and then the rest.
void CopyProducedCells(uint8_t* plane, int32_t count) {
  int32_t done = 0;
  for (; done + kChunkBytes <= count; done += kChunkBytes) std::memcpy(&plane[1 + done], &PassCells[1 + done], kChunkBytes);
  for (; done < count; ++done) plane[1 + done] = PassCells[1 + done];
}

// One pass of the decoder over `plane`, from the byte after `position`.
// Returns false when the stream was cut short (an item needed a byte past
// `loaded`): decoding then ends, and the cells not yet produced keep their values.
bool DecodePass(uint8_t* plane, bool isAttributePass, int16_t limit, bool isRotated, uint16_t& position,
                uint16_t loaded) {
  const bool isFolding = isAttributePass && !IsColour();
  const bool isQuickPass = kIsLittleEndian && !isFolding && loaded >= kQuickItemBytes;
  const uint32_t quickLast = loaded - kQuickItemBytes;
  const int32_t lastCell = limit + 1;
  int32_t count = 0;  // wider than the 16 bits of the original, so a long malformed run cannot wrap
  uint32_t at = position;
  bool isWhole = true;
  while (count <= limit) {
    if (isQuickPass) DecodeQuickItems(isRotated, lastCell, quickLast, count, at);
    if (count > limit) break;
    if (!DecodeStep(isRotated, isFolding, loaded, count, at)) {
      isWhole = false;
      break;
    }
  }
  CopyProducedCells(plane, std::min(count, kPlaneCells));
  position = static_cast<uint16_t>(at);
  return isWhole;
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
  if (kIsLittleEndian && loaded > position) FlagZeroBytes(position + 1u, loaded);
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

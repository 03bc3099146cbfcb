// The encoder. Items never cross from one value to another, so the shortest
// stream is the shortest encoding of each stretch of equal cells on its own:
// runs of 255 while they last, then the rest as literals when that is
// shorter than one more run.
#include "authoring/image_encoder.h"

#include <cstring>

#include "screenlib/image_layout.h"

namespace authoring {
namespace {

constexpr int kLongestRun = 255;
constexpr uint8_t kScreenLeadingBytes[2] = {0x01, 0x00};  // what the programs' full screens carry

// Cells left over after the full runs that are cheaper as literals than as
// one more run of three bytes: up to two non-zero cells (one byte each), one
// zero cell (an escaped zero of two bytes). Three equal cells cost three bytes
// either way; they become a run, as in the format's own examples.
constexpr int kLiteralRemainder = 2;
constexpr int kZeroLiteralRemainder = 1;

// Stores one stream byte, rotated in the rotated variant.
void PutStreamByte(uint8_t value, bool isRotated, uint8_t* out, size_t& at) {
  out[at++] = isRotated ? screenlib::RotateStreamByte(value) : value;
}

// Stores a run item: n cells of `value`.
void PutRun(int n, uint8_t value, bool isRotated, uint8_t* out, size_t& at) {
  PutStreamByte(screenlib::kStreamEscape, isRotated, out, at);
  PutStreamByte(static_cast<uint8_t>(n), isRotated, out, at);
  PutStreamByte(value, isRotated, out, at);
}

// Stores `n` single-cell items of `value`: literals, or for a zero cell
// (whose byte is the escape byte) escaped zeros, the escape byte and a count of 0.
void PutLiterals(int n, uint8_t value, bool isRotated, uint8_t* out, size_t& at) {
  for (int i = 0; i < n; ++i) {
    PutStreamByte(value, isRotated, out, at);
    if (value == screenlib::kStreamEscape) PutStreamByte(0, isRotated, out, at);
  }
}

// Stores a stretch of `length` equal cells in the fewest bytes.
void PutStretch(int length, uint8_t value, bool isRotated, uint8_t* out, size_t& at) {
  while (length >= kLongestRun) {
    PutRun(kLongestRun, value, isRotated, out, at);
    length -= kLongestRun;
  }
  const int literalLimit = value == 0 ? kZeroLiteralRemainder : kLiteralRemainder;
  if (length > literalLimit) {
    PutRun(length, value, isRotated, out, at);
  } else {
    PutLiterals(length, value, isRotated, out, at);
  }
}

}  // namespace

size_t EncodePlane(const uint8_t* cells, int count, bool isRotated, uint8_t* out) {
  size_t at = 0;
  int first = 0;
  while (first < count) {
    int end = first + 1;
    while (end < count && cells[end] == cells[first]) ++end;
    PutStretch(end - first, cells[first], isRotated, out, at);
    first = end;
  }
  return at;
}

void EncodeImage(const ImageCells& cells, ImageBytes& image) {
  const bool isRotated = cells.IsRotated;
  const uint8_t* tag = isRotated ? screenlib::kRotatedSignature : screenlib::kPlainSignature;
  size_t at = 0;
  if (cells.IsBlock) {
    screenlib::WriteBlockHeader(cells.Placement, image.Bytes);
    at = screenlib::kBlockTagOffset;
  } else {
    std::memcpy(image.Bytes, kScreenLeadingBytes, sizeof kScreenLeadingBytes);
    at = screenlib::kScreenTagOffset;
  }
  std::memcpy(&image.Bytes[at], tag, screenlib::kTagBytes);
  at += screenlib::kTagBytes;
  const int count = CountCells(cells);
  at += EncodePlane(cells.Chars, count, isRotated, &image.Bytes[at]);
  at += EncodePlane(cells.Attrs, count, isRotated, &image.Bytes[at]);
  image.Length = at;
}

}  // namespace authoring

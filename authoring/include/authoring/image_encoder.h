// Cells to image bytes in the screen image format: the leading bytes or the
// placement, the tag of the variant, and the shortest cell stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/image_cells.h"
#include "pcscreen/cell_store.h"
#include "screenlib/image_layout.h"

namespace authoring {

// Room for any image the encoder writes: a block's bytes before the stream and
// at most two stream bytes per cell of each plane.
constexpr size_t kImageCapacity = screenlib::kBlockStreamOffset + 2 * 2 * pcscreen::kScreenCells;

// The most bytes the programs read of an image; a longer one cannot be shown.
constexpr size_t kMaxImageBytes = screenlib::kImageBufferSize;

struct ImageBytes {
  uint8_t Bytes[kImageCapacity];
  size_t Length;
};

// Writes the shortest item sequence that gives exactly `count` cells, rotated
// left by one bit when `isRotated`. Returns the bytes written, at most 2 * count.
size_t EncodePlane(const uint8_t* cells, int count, bool isRotated, uint8_t* out);

// Writes the whole image: 0x01 0x00 for a full screen or the placement bytes
// (width, top, height, left) of a block, the tag, then both planes. The length
// may exceed kMaxImageBytes; the callers refuse such an image.
void EncodeImage(const ImageCells& cells, ImageBytes& image);

}  // namespace authoring

// What the two halves of the library share: the planes, the block placement,
// the display state and the steps of decoding and painting. Only the library
// and the checks of the library itself include this; the format's layout is
// in image_layout.h.
#pragma once

#include <cstdint>

#include "pcscreen/cell_store.h"
#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"

namespace screenlib {

// Cells 1 to pcscreen::kScreenCells; slot 0 is unused.
extern uint8_t CharPlane[pcscreen::kScreenCells + 1];
extern uint8_t AttrPlane[pcscreen::kScreenCells + 1];

// Placement of the last CompressedBlock recognised.
extern pcscreen::CellRect BlockGeometry;

bool IsColour();

// The byte at `position` of ImageBuffer as the cell stream means it: as
// stored in the plain variant, rotated right by one bit in the rotated one.
// The decoder's one read of a stream byte (its stretches of literals are
// this read eight bytes at a time, UnrotateStreamBytes); inline, since it
// is taken for every item. The caller reads only positions it loaded.
inline uint8_t ReadImageByte(size_t position, bool isRotated) {
  const uint8_t value = ImageBuffer[position];
  return isRotated ? UnrotateStreamByte(value) : value;
}

// Folds a colour attribute to its monochrome form on a monochrome display.
void MapMonoAttribute(uint8_t& attribute);

// Expands the cell stream of the image in ImageBuffer into the planes,
// reading no position past `length` (nor past kImageBufferSize).
void DecodeImage(bool isFullScreen, bool isRotated, uint16_t length);

void ShowFullScreen();
void ShowBlock();

}  // namespace screenlib

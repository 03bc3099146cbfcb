// What the two halves of the library share: the planes, the block placement,
// the display state and the steps of decoding and painting. Only the library
// and the checks of the library itself include this; the format's layout is
// in image_layout.h.
#pragma once

#include <cstdint>

#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"

namespace screenlib {

// Cells 1 to 2000; slot 0 is unused.
extern uint8_t CharPlane[kPlaneCells + 1];
extern uint8_t AttrPlane[kPlaneCells + 1];

// Placement of the last CompressedBlock recognised.
extern BlockPlacement BlockGeometry;

bool IsColour();

// Folds a colour attribute to its monochrome form on a monochrome display.
void MapMonoAttribute(uint8_t& attribute);

// Stream byte at `position`, rotated right by one bit in the rotated variant.
inline uint8_t ReadImageByte(uint16_t position, bool isRotated) {
  const uint8_t value = position <= kImageBufferSize ? ImageBuffer[position] : 0;
  return isRotated ? static_cast<uint8_t>((value >> 1) | (value << 7)) : value;
}

// Expands the cell stream of the image in ImageBuffer into the planes,
// reading no position past `length` (nor past 4010).
void DecodeImage(bool isFullScreen, bool isRotated, uint16_t length);

void ShowFullScreen();
void ShowBlock();

}  // namespace screenlib

// What the two halves of the library share: the planes, the block placement,
// the display state and the steps of decoding and painting. Only the library
// and its tests include this.
#pragma once

#include <cstdint>

#include "screenlib/screenlib.h"

namespace screenlib {

constexpr int kPlaneCells = 2000;

constexpr uint8_t kPlainSignature[4] = {0x24, 0x9C, 0x9C, 0x24};
constexpr uint8_t kRotatedSignature[4] = {0x9C, 0x24, 0x24, 0x9C};

// Cells 1 to 2000; slot 0 is unused.
extern uint8_t CharPlane[kPlaneCells + 1];
extern uint8_t AttrPlane[kPlaneCells + 1];

// Placement of the last CompressedBlock recognised, held in this order.
struct BlockPlacement {
  uint8_t BlockWidth;   // columns
  uint8_t BlockLeft;    // first column, 0-based
  uint8_t BlockHeight;  // rows
  uint8_t BlockTop;     // first row, 0-based
};
extern BlockPlacement BlockGeometry;

bool IsColour();
uint16_t VideoSegment();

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

// Puts every piece of library state back as it is at program start: for tests
// and tools that show several independent sequences of images in one process.
void ResetScreenLibrary();

}  // namespace screenlib

// The screen-image library: recognises, decodes and shows screen images.
//
// A caller shows an image in two moves: it puts the image's bytes into
// ImageBuffer from position 1 and calls DisplayImage with their number.
// The library never allocates and never reports an error; an image it does
// not recognise leaves the screen unchanged.
#pragma once

#include <cstdint>

namespace screenlib {

enum ImageKind : int16_t {
  CompressedScreen = 1,
  CompressedBlock = 2,
  BinaryScreen = 3,
  UnknownImage = -1,
};

constexpr uint16_t kImageBufferSize = 4010;

// Positions 1 to kImageBufferSize; position p holds byte p - 1 of the image. Slot 0 is unused.
extern uint8_t ImageBuffer[kImageBufferSize + 1];

// Chooses colour or monochrome from the console's start-up video mode.
void InitVideo();

// Names the kind of the first `length` bytes of ImageBuffer; `isRotated`
// receives true for the rotated variant. Sets BlockGeometry for a block.
ImageKind DetectImageKind(uint16_t length, bool& isRotated);

// Recognises, decodes and paints the first `length` bytes of ImageBuffer.
void DisplayImage(uint16_t length);

// The segment of the text cell memory that images are painted into, chosen
// by InitVideo: for tools that read the painted screen back.
uint16_t VideoSegment();

// Puts every piece of library state back as it is at program start: for tests
// and tools that show several independent sequences of images in one process.
void ResetScreenLibrary();

}  // namespace screenlib

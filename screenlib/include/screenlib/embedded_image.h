// A screen image built into a program's data: its bytes in the screen image
// format and a name for messages and tests. The build makes arrays of these
// from text sources (add_screen_images in cmake/ScreenImages.cmake).
#pragma once

#include <cstdint>

namespace screenlib {

struct EmbeddedImage {
  const uint8_t* Bytes;  // Length bytes, ready to copy into ImageBuffer from position 1
  uint16_t Length;       // at most kImageBufferSize
  const char* Name;      // the source's file name without folder and suffix
};

}  // namespace screenlib

// The viewer's built-in information frame, compiled from frame.screen.
#pragma once

#include "screenlib/embedded_image.h"

namespace viewer {

// The frame: a block of 46 x 14 cells at column 19, row 7.
const screenlib::EmbeddedImage& FrameImage();

}  // namespace viewer

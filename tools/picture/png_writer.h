// Drawn screens as PNG files: a palette image of the VGA's sixteen colours,
// every pixel scaled up by a whole number, and for more than one frame an
// animated PNG that loops for ever (its first frame is what a viewer without
// animation shows).
#pragma once

#include <cstdint>

#include "tools/authoring/image_file.h"
#include "tools/authoring/output_file.h"
#include "tools/picture/screen_pixels.h"

namespace picture {

constexpr int kMaxPngScale = 8;
constexpr int kMaxPngFrames = 2;

// How long each frame of an animation shows: Numerator / Denominator seconds.
struct FrameDelay {
  uint16_t Numerator;
  uint16_t Denominator;
};

// Writes the `frameCount` frames (1 to kMaxPngFrames, all of one size) to
// `path`, or to standard output for "-", each pixel as `scale` x `scale`
// (1 to kMaxPngScale), through the one safe way of writing a file (output_file.h).
// Returns false with `problem` set when that fails, and leaves what was at
// `path` as it was.
bool WriteScreenPng(const char* path, const ScreenPixels* const* frames, int frameCount, int scale, FrameDelay delay,
                    authoring::FileProblem& problem);

// Writes the PNG into `file`, opened by the caller, who commits or abandons
// it (a batch of pictures is flushed to disk once). False with `problem` set.
bool WriteScreenPngTo(authoring::OutputFile& file, const ScreenPixels* const* frames, int frameCount, int scale,
                      FrameDelay delay, authoring::FileProblem& problem);

}  // namespace picture

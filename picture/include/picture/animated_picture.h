// An animation written a frame at a time, as an animated PNG (png_writer.cpp)
// or an animated GIF (gif_writer.cpp): a header with the frame count and the
// colours the frames draw with, then each frame as the rectangle of pixels
// that changed and how long it shows, drawn over what the frames before it left.
#pragma once

#include <cstdint>

#include "authoring/diagnostic.h"
#include "pcscreen/pc_display.h"
#include "picture/picture_sink.h"
#include "picture/png_writer.h"

namespace picture {

struct AnimationHeader {
  int Width;   // pixels
  int Height;
  // The colours of the whole animation, which its frames' pixels index: the
  // look's sixteen, or up to kMaxTableColours of the art's own. With
  // ColourCount 0 there is no such table: a PNG's frames are then RGB, three
  // bytes a pixel, and each of a GIF's frames brings its own table.
  const pcscreen::Rgb* Palette;
  int ColourCount;
  const PngTextSet* Texts;       // PNG only
  int FrameCount;
  int PlayCount;  // 0: for ever
};

// A rectangle of the picture, in pixels.
struct PixelRect {
  int Left;
  int Top;
  int Width;
  int Height;
};

// The most colours one table holds, the whole animation's or a GIF frame's.
constexpr int kMaxTableColours = 256;

// The longest one frame shows, in hundredths of a second (GIF's unit and
// limit); a longer stretch is written as more frames.
constexpr int kMaxFrameCentiseconds = 65535;

// Starts the animation in `sink`; false with `problem` set.
bool StartAnimatedPng(PictureSink& sink, const AnimationHeader& header, authoring::Diagnostic& problem);
bool StartAnimatedGif(PictureSink& sink, const AnimationHeader& header, authoring::Diagnostic& problem);

// Adds the next frame: `pixels` holds rect.Height rows of rect.Width
// entries of the header's table (or, without one, RGB pixels for a PNG); it
// shows for `centiseconds` (1 to kMaxFrameCentiseconds).
void AddPngFrame(const PixelRect& rect, int centiseconds, const uint8_t* pixels);
// A GIF frame's pixels index `colours` (1 to kMaxTableColours of them) where
// the header has no table, else the header's.
void AddGifFrame(const PixelRect& rect, int centiseconds, const uint8_t* pixels, const pcscreen::Rgb* colours,
                 int colourCount);

// Ends the animation; false with `problem` set when anything of it failed.
bool FinishAnimatedPng(authoring::Diagnostic& problem);
bool FinishAnimatedGif(authoring::Diagnostic& problem);

}  // namespace picture

// Pictures sent as pixels to a terminal that can show them: sixel graphics
// (xterm as a VT340, mlterm, konsole, ...) and the kitty graphics protocol.
// The pixels are palette indices drawn a row at a time by the caller, so that
// no picture needs room for all its pixels; each pixel goes out Scale x Scale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pcscreen/pc_display.h"
#include "terminal/byte_sink.h"

namespace terminal {

// The widest and tallest picture sent, after scaling: more than any
// terminal's window, and the size of the encoders' row buffers.
constexpr int kMaxImageWidth = 8192;
constexpr int kMaxImageHeight = 8192;
constexpr int kMaxImageColours = 256;

// A picture as palette indices, drawn a pixel row at a time.
struct PixelImage {
  int Width;   // pixels across, before scaling
  int Height;  // pixels down, before scaling
  int Scale;   // each pixel Scale x Scale, 1 or more
  const pcscreen::Rgb* Palette;
  int ColourCount;  // entries of Palette, 1 to kMaxImageColours; every index drawn is below it
  // Draws pixel row y (0 to Height - 1) into `indices` (Width bytes).
  void (*DrawRow)(const void* context, int y, uint8_t* indices);
  const void* Context;
};

// Whether `image` is within the sizes the encoders take.
bool IsImageSendable(const PixelImage& image);

// Appends `image` as one sixel picture (DCS q ... ST) at the cursor, in
// square pixels, every pixel drawn (none left transparent), the colours as
// colour registers 0 to ColourCount - 1 in sixel's percent steps, runs of
// four or more alike as repeats. False (and nothing sensible appended) when
// the image is not sendable or the sink is full.
bool AppendSixelImage(const PixelImage& image, ByteSink& sink);

// How a kitty image is sent and placed.
struct KittyPlacement {
  uint32_t ImageId;  // 1 or more; a new image of the same id replaces the old one
  int Columns;       // the cells it covers; 0: as many as its pixels need
  int Rows;
  bool IsKeptOnly;   // sent and kept (a=t), to be placed later by AppendKittyPlace, not shown now
  // ImageId is an image number (I=): kitty gives each image a new id of its
  // own, so that none replaces an earlier one (pictures left in the scrollback).
  bool IsNumber = false;
};

// The largest side of an image kitty keeps: a taller picture goes out a window at a time.
constexpr int kMaxKittyImageSide = 10000;

// Appends `image` as a kitty graphics image at the cursor, in place of an
// earlier image of the same id and its placement 1: the pixels as 24-bit RGB
// (f=24), compressed with zlib (o=z), in base64 chunks of at most 4096
// bytes, shown at once (a=T) without moving the cursor (C=1) and with every
// answer suppressed (q=2), so that nothing comes back into the key input.
// False when the image is not sendable, the sink is full or zlib fails.
bool AppendKittyImage(const PixelImage& image, const KittyPlacement& placement, ByteSink& sink);

// Appends the placement 1 of kept image `imageId` at the cursor: the pixels
// from (0, `top`) `width` x `height` of it, one to one, the cursor kept, no answer.
void AppendKittyPlace(uint32_t imageId, int top, int width, int height, ByteSink& sink);

// Appends the deletion of image `imageId` and its data.
void AppendKittyDelete(uint32_t imageId, ByteSink& sink);

}  // namespace terminal

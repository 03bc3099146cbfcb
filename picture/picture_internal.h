// What the PNG writer shares with the batch's workers: a PNG drawn into
// memory on the caller's thread and compressed and written later, on another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/diagnostic.h"
#include "picture/picture_sink.h"
#include "picture/png_writer.h"
#include "picture/screen_pixels.h"

struct libdeflate_compressor;

namespace picture {

// The bytes a PNG writer gathers before it hands them to its sink.
constexpr size_t kPngOutputBufferBytes = 64 * 1024;

// Where a PNG's bytes go and what went wrong.
struct PngOutput {
  PictureSink* Sink;
  uint8_t* Buffer;  // kPngOutputBufferBytes
  bool IsFailed;
  authoring::Diagnostic Problem;  // why it failed
  size_t Buffered;                // bytes in Buffer not yet in the sink
  uint32_t Sequence;              // the next fcTL or fdAT number
};

// libdeflate's compressors (one for a screen, one for larger pictures, each
// made on first use and kept) and where a frame is compressed to: 4 bytes
// for an fdAT's sequence number, then the zlib stream.
struct PngDeflater {
  libdeflate_compressor* SmallCompressor;
  libdeflate_compressor* LargeCompressor;
  uint8_t* Deflated;
  size_t DeflatedCapacity;
};

// A still PNG or the blink's two phases, drawn: the chunks before the image
// data in its output's buffer, each frame's filtered rows one after another
// in Rows, waiting to be compressed. What WriteHeldPng writes is byte for
// byte what WriteCanvasPngTo writes of the same picture.
struct HeldPng {
  PngOutput Output;
  uint8_t* OutputBuffer;  // kPngOutputBufferBytes, for Output
  PngDeflater Deflater;
  uint8_t* Rows;
  size_t RowCapacity;
  int FrameCount;
  size_t FrameBytes;  // the filtered rows of one frame
  uint32_t Width;
  uint32_t Height;
  FrameDelay Delay;
};

// The room for a deflate stream of `length` bytes at worst, and the 4 bytes
// of a sequence number before it.
constexpr size_t FindDeflatedCapacity(size_t length) { return 4 + length + length / 100 + 4096; }

// Draws `picture` into `png` for `sink`, as WriteCanvasPngTo would begin to
// write it; nothing reaches the sink yet. False, with nothing drawn, when its
// frames' rows are more than png.RowCapacity or the frames or scale are not
// ones WriteCanvasPngTo takes.
bool HoldPng(HeldPng& png, PictureSink& sink, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
             int scale, FrameDelay delay);

// Compresses the frames HoldPng drew and writes the whole PNG into its sink;
// false with `problem` set. Touches nothing but `png`, its sink and its
// buffers, so it may run on another thread than the one that drew it.
bool WriteHeldPng(HeldPng& png, authoring::Diagnostic& problem);

}  // namespace picture

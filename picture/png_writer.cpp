// PNG with libpng: the header, palette and first frame through libpng, row
// by row as they are drawn; for an animation the APNG chunks (acTL, fcTL, fdAT) written beside them, the later
// frames compressed with zlib as libpng compresses its image data.
//
// libpng reports errors by longjmp to the setjmp in WriteFrames, so that
// function holds only values set before the setjmp.
#include "picture/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "pcscreen/pc_display.h"

namespace picture {
namespace {

constexpr int kBitDepth = 4;  // sixteen palette entries
constexpr int kMaxRowBytes = kMaxPictureWidth * kMaxPngScale / 2;
// PNG's own limit on either side; libpng's default limit of a million is
// lower than a tall piece at a large scale.
constexpr uint32_t kMaxPngSide = 0x7FFFFFFF;
constexpr size_t kChunkDataCapacity = 64 * 1024;  // compressed bytes per fdAT chunk
// Art, often hundreds of rows, is compressed at zlib's level 3: about 2.5
// times as fast as its default, for files about a quarter larger. A screen
// is small either way and keeps the default, and with it the bytes it has
// always had.
constexpr int kArtCompressionLevel = 3;
constexpr int kFrameControlBytes = 26;

// Where the bytes go and what went wrong; reached from libpng's callbacks.
struct PngOutput {
  PngSink* Sink;
  bool IsWriteFailed;
  authoring::Diagnostic WriteProblem;  // why a write failed
  char Message[128];                    // libpng's message, "" for none
  size_t Buffered;                      // bytes in Buffer not yet written
};

constexpr size_t kOutputBufferCapacity = 64 * 1024;  // libpng hands out chunks in small pieces

PngOutput Output;
uint8_t PixelRow[kMaxPictureWidth];  // the unscaled pixel row being written at a scale
authoring::OutputFile SingleOutput;  // the file WriteCanvasPng writes
z_stream Deflater;  // the later frames' compressor, ended in WriteCanvasPngTo after an error too
bool IsDeflating;
uint8_t PackedRow[kMaxRowBytes];
uint8_t FilteredRow[1 + kMaxRowBytes];              // filter type byte, then the row
uint8_t ChunkData[4 + kChunkDataCapacity];          // sequence number, then compressed bytes
uint8_t OutputBuffer[kOutputBufferCapacity];

// Stores a big-endian 32-bit value, as PNG chunks hold numbers.
void PutUint32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

// Stores a big-endian 16-bit value.
void PutUint16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value);
}

// libpng's error callback: keeps the message and returns to WriteFrames.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  std::snprintf(Output.Message, sizeof Output.Message, "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

// libpng's warnings concern nothing this writer can get wrong at run time.
void OnPngWarning(png_structp, png_const_charp) {}

// Moves what is buffered into the sink; false once a write has failed or
// the sink's memory is full.
bool FlushBuffer() {
  if (Output.IsWriteFailed) return false;
  PngSink& sink = *Output.Sink;
  if (Output.Buffered > 0 && sink.File != nullptr) {
    Output.IsWriteFailed =
        !authoring::WriteOutputFile(*sink.File, OutputBuffer, Output.Buffered, Output.WriteProblem);
  } else if (Output.Buffered > 0) {
    if (sink.Capacity - sink.Length < Output.Buffered) {
      std::snprintf(Output.WriteProblem.Text, sizeof Output.WriteProblem.Text,
                    "the picture is larger than the %zu bytes kept for it", sink.Capacity);
      Output.IsWriteFailed = true;
    } else {
      std::memcpy(sink.Bytes + sink.Length, OutputBuffer, Output.Buffered);
      sink.Length += Output.Buffered;
    }
  }
  Output.Buffered = 0;
  return !Output.IsWriteFailed;
}

// libpng's write callback.
void WriteData(png_structp png, png_bytep bytes, png_size_t length) {
  while (length > 0) {
    if (Output.Buffered == kOutputBufferCapacity && !FlushBuffer()) png_error(png, "write error");
    const size_t taken = std::min(length, kOutputBufferCapacity - Output.Buffered);
    std::memcpy(OutputBuffer + Output.Buffered, bytes, taken);
    Output.Buffered += taken;
    bytes += taken;
    length -= taken;
  }
}

// libpng's flush callback: the bytes go out at the end, in WriteCanvasPngTo.
void FlushData(png_structp) {}

// Draws row `y` of `picture` in frame `frame` (0 the blink's visible
// phase) and packs it, each pixel `scale` times, two pixels a byte.
void PackScaledRow(const CanvasPicture& picture, int frame, int y, int scale, uint8_t* out) {
  if (scale == 1) {
    DrawPackedPixelRow(picture, frame == 0, y, out);
    return;
  }
  DrawPixelRow(picture, frame == 0, y, PixelRow);
  const int width = PictureWidth(picture) * scale;
  for (int x = 0; x < width; x += 2) {
    const int high = PixelRow[x / scale];
    const int low = x + 1 < width ? PixelRow[(x + 1) / scale] : 0;
    out[x / 2] = static_cast<uint8_t>((high << 4) | low);
  }
}

// Writes an fcTL chunk: frame `sequence` covers the whole image for `delay`.
void WriteFrameControl(png_structp png, uint32_t sequence, uint32_t width, uint32_t height, FrameDelay delay) {
  uint8_t data[kFrameControlBytes] = {};
  PutUint32(data, sequence);
  PutUint32(data + 4, width);
  PutUint32(data + 8, height);
  // x and y offsets stay 0; data[24] and data[25] stay 0: dispose none, blend source.
  PutUint16(data + 20, delay.Numerator);
  PutUint16(data + 22, delay.Denominator);
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("fcTL"), data, sizeof data);
}

// The zlib level `picture` is compressed at.
int FindCompressionLevel(const CanvasPicture& picture) {
  return picture.Canvas->Kind == art::FileKind::ScreenImage ? Z_DEFAULT_COMPRESSION : kArtCompressionLevel;
}

// Compresses frame `frame` of `picture` as fdAT chunks numbered from `sequence`; returns the next number.
uint32_t WriteFrameData(png_structp png, const CanvasPicture& picture, int frame, int scale, uint32_t sequence) {
  z_stream& stream = Deflater;
  stream = {};
  if (deflateInit(&stream, FindCompressionLevel(picture)) != Z_OK) png_error(png, "zlib does not start");
  IsDeflating = true;
  const int rowBytes = (PictureWidth(picture) * scale + 1) / 2;
  FilteredRow[0] = 0;  // filter type None
  const auto flushChunk = [&]() {
    const size_t length = kChunkDataCapacity - stream.avail_out;
    if (length > 0) {
      PutUint32(ChunkData, sequence++);
      png_write_chunk(png, reinterpret_cast<png_const_bytep>("fdAT"), ChunkData, 4 + length);
    }
    stream.next_out = ChunkData + 4;
    stream.avail_out = kChunkDataCapacity;
  };
  stream.next_out = ChunkData + 4;
  stream.avail_out = kChunkDataCapacity;
  const int rowCount = PictureHeight(picture) * scale;
  for (int row = 0; row <= rowCount; ++row) {
    const bool isLast = row == rowCount;
    if (!isLast) {
      if (row % scale == 0) PackScaledRow(picture, frame, row / scale, scale, FilteredRow + 1);
      stream.next_in = FilteredRow;
      stream.avail_in = static_cast<uInt>(1 + rowBytes);
    }
    int result = Z_OK;
    do {
      result = deflate(&stream, isLast ? Z_FINISH : Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END) png_error(png, "zlib cannot compress the frame");
      if (stream.avail_out == 0 || result == Z_STREAM_END) flushChunk();
    } while (isLast ? result != Z_STREAM_END : stream.avail_in > 0);
  }
  deflateEnd(&stream);
  IsDeflating = false;
  return sequence;
}

// Writes the whole PNG through `png`; false with Output.Message set on a libpng error.
bool WriteFrames(png_structp png, png_infop info, const CanvasPicture& picture, int frameCount, int scale,
                 FrameDelay delay) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  const auto width = static_cast<uint32_t>(PictureWidth(picture) * scale);
  const auto height = static_cast<uint32_t>(PictureHeight(picture) * scale);
  png_set_write_fn(png, nullptr, WriteData, FlushData);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_compression_level(png, FindCompressionLevel(picture));
  png_set_IHDR(png, info, width, height, kBitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const pcscreen::Rgb& colour = FindColour(picture.Style, i);
    palette[i] = {colour.Red, colour.Green, colour.Blue};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  const bool isAnimated = frameCount > 1;
  uint32_t sequence = 0;
  if (isAnimated) {
    uint8_t animation[8] = {};
    PutUint32(animation, static_cast<uint32_t>(frameCount));  // and 0 plays: for ever
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("acTL"), animation, sizeof animation);
    WriteFrameControl(png, sequence++, width, height, delay);
  }
  // The first frame is the image itself.
  const int rowCount = PictureHeight(picture) * scale;
  for (int row = 0; row < rowCount; ++row) {
    if (row % scale == 0) PackScaledRow(picture, 0, row / scale, scale, PackedRow);
    png_write_row(png, PackedRow);
  }
  for (int i = 1; i < frameCount; ++i) {
    WriteFrameControl(png, sequence++, width, height, delay);
    sequence = WriteFrameData(png, picture, i, scale, sequence);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool WriteCanvasPngTo(PngSink& sink, const CanvasPicture& picture, int frameCount, int scale, FrameDelay delay,
                      authoring::Diagnostic& problem) {
  if (frameCount < 1 || frameCount > kMaxPngFrames || scale < 1 || scale > kMaxPngScale) {
    std::snprintf(problem.Text, sizeof problem.Text, "cannot write %d frames at scale %d", frameCount, scale);
    return false;
  }
  Output.Sink = &sink;
  Output.IsWriteFailed = false;
  Output.WriteProblem = {};
  Output.Message[0] = '\0';
  Output.Buffered = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool isWritten = info != nullptr && WriteFrames(png, info, picture, frameCount, scale, delay);
  png_destroy_write_struct(&png, &info);
  if (IsDeflating) deflateEnd(&Deflater);
  IsDeflating = false;
  isWritten = isWritten && FlushBuffer();
  if (!isWritten) {
    if (Output.IsWriteFailed) {
      problem = Output.WriteProblem;
    } else {
      std::snprintf(problem.Text, sizeof problem.Text, "cannot write: libpng: %s",
                    Output.Message[0] != '\0' ? Output.Message : "out of memory");
    }
  }
  return isWritten;
}

bool WriteCanvasPng(const char* path, const CanvasPicture& picture, int frameCount, int scale, FrameDelay delay,
                    authoring::Diagnostic& problem) {
  authoring::OutputFile& file = SingleOutput;
  if (!authoring::OpenOutputFile(path, file, problem)) return false;
  PngSink sink = {.File = &file, .Bytes = nullptr, .Capacity = 0, .Length = 0};
  if (!WriteCanvasPngTo(sink, picture, frameCount, scale, delay, problem)) {
    authoring::AbandonOutputFile(file);
    return false;
  }
  return authoring::CommitOutputFile(file, problem);
}

}  // namespace picture

// kitty graphics images: the picture's scaled rows as RGB, compressed with
// zlib as they are drawn, the compressed bytes in base64 chunks, each chunk
// an APC of its own (ESC _ G keys ; data ESC \), the first with the keys
// that say what the image is.
#include <zlib.h>

#include <cstring>

#include "terminal/pixel_image.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// The protocol's largest chunk of base64 is 4096 bytes: 3072 bytes before encoding.
constexpr size_t kChunkBytes = 3072;
// Pictures of text cells compress well at zlib's fastest level, and a
// scroll must not wait for a slower one.
constexpr int kCompressionLevel = 1;
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint8_t UnscaledRow[kMaxImageWidth];
uint8_t RgbRow[kMaxImageWidth * 3];

// The chunk being filled, and whether the first (with the image's keys) has gone out.
struct ChunkState {
  uint8_t Bytes[kChunkBytes];
  size_t Count;
  bool IsFirstSent;
};
ChunkState Chunk;
uint8_t Compressed[64 * 1024];
z_stream Deflater;

// Appends `count` bytes as base64, padded.
void AppendBase64(ByteSink& sink, const uint8_t* bytes, size_t count) {
  char quad[4];
  for (size_t at = 0; at < count; at += 3) {
    const size_t left = count - at;
    const uint32_t value = (static_cast<uint32_t>(bytes[at]) << 16) |
                           (left > 1 ? static_cast<uint32_t>(bytes[at + 1]) << 8 : 0) | (left > 2 ? bytes[at + 2] : 0);
    quad[0] = kBase64[(value >> 18) & 0x3F];
    quad[1] = kBase64[(value >> 12) & 0x3F];
    quad[2] = left > 1 ? kBase64[(value >> 6) & 0x3F] : '=';
    quad[3] = left > 2 ? kBase64[value & 0x3F] : '=';
    AppendBytes(sink, quad, sizeof quad);
  }
}

// Appends the chunk held, with `isLast` saying whether more follow; the
// first chunk carries the image's keys.
void SendChunk(const PixelImage& image, const KittyPlacement& placement, bool isLast, ByteSink& sink) {
  AppendText(sink, "\x1b_G");
  if (!Chunk.IsFirstSent) {
    AppendText(sink, placement.IsKeptOnly ? "a=t,f=24,o=z,s=" : "a=T,f=24,o=z,s=");
    AppendNumber(sink, image.Width * image.Scale);
    AppendText(sink, ",v=");
    AppendNumber(sink, image.Height * image.Scale);
    AppendText(sink, placement.IsNumber ? ",I=" : ",i=");
    AppendNumber(sink, static_cast<int>(placement.ImageId));
    AppendText(sink, placement.IsKeptOnly ? "," : ",p=1,C=1,");
    if (placement.Columns > 0 && placement.Rows > 0) {
      AppendText(sink, "c=");
      AppendNumber(sink, placement.Columns);
      AppendText(sink, ",r=");
      AppendNumber(sink, placement.Rows);
      AppendText(sink, ",");
    }
    Chunk.IsFirstSent = true;
  }
  AppendText(sink, isLast ? "q=2,m=0;" : "q=2,m=1;");
  AppendBase64(sink, Chunk.Bytes, Chunk.Count);
  AppendText(sink, "\x1b\\");
  Chunk.Count = 0;
}

// Takes compressed bytes into chunks; a full chunk goes out only once more
// bytes come, so that the last one can say it is the last.
void TakeCompressed(const PixelImage& image, const KittyPlacement& placement, const uint8_t* bytes, size_t count,
                    ByteSink& sink) {
  while (count > 0) {
    if (Chunk.Count == kChunkBytes) SendChunk(image, placement, false, sink);
    const size_t room = kChunkBytes - Chunk.Count;
    const size_t taken = count < room ? count : room;
    std::memcpy(Chunk.Bytes + Chunk.Count, bytes, taken);
    Chunk.Count += taken;
    bytes += taken;
    count -= taken;
  }
}

// Compresses the `length` bytes of `row` (null and 0 to finish); false when zlib fails.
bool Compress(const PixelImage& image, const KittyPlacement& placement, const uint8_t* row, size_t length,
              ByteSink& sink) {
  const bool isFinish = row == nullptr;
  Deflater.next_in = const_cast<Bytef*>(row);
  Deflater.avail_in = static_cast<uInt>(length);
  for (;;) {
    Deflater.next_out = Compressed;
    Deflater.avail_out = sizeof Compressed;
    const int result = deflate(&Deflater, isFinish ? Z_FINISH : Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
    TakeCompressed(image, placement, Compressed, sizeof Compressed - Deflater.avail_out, sink);
    if (isFinish ? result == Z_STREAM_END : Deflater.avail_in == 0 && Deflater.avail_out > 0) return true;
  }
}

// Sends every scaled row of `image` through the compressor.
bool CompressRows(const PixelImage& image, const KittyPlacement& placement, ByteSink& sink) {
  const int width = image.Width * image.Scale;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int y = 0; y < image.Height && !sink.IsFull; ++y) {
    image.DrawRow(image.Context, y, UnscaledRow);
    for (int x = 0; x < width; ++x) {
      const uint8_t index = UnscaledRow[x / image.Scale];
      const pcscreen::Rgb& rgb = image.Palette[index < image.ColourCount ? index : 0];
      RgbRow[x * 3] = rgb.Red;
      RgbRow[x * 3 + 1] = rgb.Green;
      RgbRow[x * 3 + 2] = rgb.Blue;
    }
    for (int copy = 0; copy < image.Scale; ++copy) {
      if (!Compress(image, placement, RgbRow, rowBytes, sink)) return false;
    }
  }
  return Compress(image, placement, nullptr, 0, sink);
}

}  // namespace

bool AppendKittyImage(const PixelImage& image, const KittyPlacement& placement, ByteSink& sink) {
  if (!IsImageSendable(image) || placement.ImageId == 0) return false;
  Deflater = {};
  if (deflateInit(&Deflater, kCompressionLevel) != Z_OK) return false;
  Chunk.Count = 0;
  Chunk.IsFirstSent = false;
  const bool isCompressed = CompressRows(image, placement, sink);
  deflateEnd(&Deflater);
  if (!isCompressed) return false;
  SendChunk(image, placement, true, sink);
  return !sink.IsFull;
}

void AppendKittyPlace(uint32_t imageId, int top, int width, int height, ByteSink& sink) {
  AppendText(sink, "\x1b_Ga=p,i=");
  AppendNumber(sink, static_cast<int>(imageId));
  AppendText(sink, ",p=1,x=0,y=");
  AppendNumber(sink, top);
  AppendText(sink, ",w=");
  AppendNumber(sink, width);
  AppendText(sink, ",h=");
  AppendNumber(sink, height);
  AppendText(sink, ",C=1,q=2\x1b\\");
}

void AppendKittyDelete(uint32_t imageId, ByteSink& sink) {
  AppendText(sink, "\x1b_Ga=d,d=I,i=");
  AppendNumber(sink, static_cast<int>(imageId));
  AppendText(sink, ",q=2\x1b\\");
}

}  // namespace terminal

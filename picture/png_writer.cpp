// PNG written chunk by chunk: the signature, IHDR, PLTE, the text chunks,
// then each frame's rows filtered (type None, which suits a palette image)
// and compressed with libdeflate as one zlib stream into IDAT, or for a later
// frame of an animation into fdAT beside its fcTL; IEND last. A picture too
// large to hold its rows in memory is compressed row by row with zlib instead.
// A batch's picture is drawn whole first (HoldPng) and compressed later, on
// a worker (WriteHeldPng), through the same functions as one written at once.
#include "picture/png_writer.h"

#include "picture/animated_picture.h"
#include "picture_internal.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pcscreen/cp437.h"
#include "pcscreen/pc_display.h"

namespace picture {
namespace {

constexpr int kBitDepth = 4;  // sixteen palette entries
constexpr int kWideBitDepth = 8;  // up to 256 entries, and each channel of RGB
constexpr uint8_t kColourTypePalette = 3;
// A row of sixteen colours packs two pixels a byte; one of the art's own colours takes three bytes a pixel.
constexpr int kMaxRowBytes = kMaxPictureWidth * kMaxPngScale * 3;
constexpr uint8_t kColourTypeRgb = 2;
// libdeflate's levels, by the size of the filtered rows. A screen (144 KB
// at 9 x 16) at level 8: 5 % smaller than at 7 and still about a
// millisecond. Tall art at level 7: level 6 is a tenth
// larger than ansilove's files, level 8 twice as slow for 2 % less.
constexpr size_t kMaxSmallImageBytes = 256 * 1024;
constexpr int kSmallImageLevel = 8;
constexpr int kLargeImageLevel = 7;
// The filtered rows of a frame held whole for libdeflate: tall art of 6000
// rows at 8 x 16. A larger frame goes through zlib a row at a time.
constexpr size_t kMaxHeldImageBytes = 32u * 1024 * 1024;
constexpr size_t kChunkDataCapacity = 64 * 1024;  // compressed bytes per chunk on the zlib path
constexpr int kFrameControlBytes = 26;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kMaxTextChunkBytes = 80 + 1 + 256;  // keyword, its NUL, the text

PngOutput Output;  // the picture written on the caller's thread
uint8_t OutputBuffer[kPngOutputBufferBytes];
uint8_t PixelRow[kMaxPictureWidth * 3];  // the unscaled pixel row being written at a scale
authoring::OutputFile SingleOutput;  // the file WriteCanvasPng writes
uint8_t HeldImage[kMaxHeldImageBytes];
uint8_t DeflatedImage[FindDeflatedCapacity(kMaxHeldImageBytes)];
PngDeflater Deflater = {nullptr, nullptr, DeflatedImage, sizeof DeflatedImage};
uint8_t FilteredRow[1 + kMaxRowBytes];              // filter type byte, then the row
uint8_t ChunkData[4 + kChunkDataCapacity];          // sequence number, then compressed bytes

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

// A fresh output into `sink` through `buffer`.
PngOutput MakeOutput(PictureSink& sink, uint8_t* buffer) {
  PngOutput out = {};
  out.Sink = &sink;
  out.Buffer = buffer;
  return out;
}

// Fails the picture with `text`, unless it failed already.
void FailPicture(PngOutput& out, const char* text) {
  if (out.IsFailed) return;
  out.IsFailed = true;
  std::snprintf(out.Problem.Text, sizeof out.Problem.Text, "%s", text);
}

// Moves what is buffered into the sink; false once anything has failed.
bool FlushBuffer(PngOutput& out) {
  if (out.IsFailed) return false;
  out.IsFailed = !WriteToSink(*out.Sink, out.Buffer, out.Buffered, out.Problem);
  out.Buffered = 0;
  return !out.IsFailed;
}

// Adds `length` bytes to the output.
void Emit(PngOutput& out, const uint8_t* bytes, size_t length) {
  while (length > 0 && !out.IsFailed) {
    if (out.Buffered == kPngOutputBufferBytes && !FlushBuffer(out)) return;
    const size_t taken = std::min(length, kPngOutputBufferBytes - out.Buffered);
    std::memcpy(out.Buffer + out.Buffered, bytes, taken);
    out.Buffered += taken;
    bytes += taken;
    length -= taken;
  }
}

// Writes one chunk: its length, its type, its data and the CRC of type and data.
void WriteChunk(PngOutput& out, const char (&type)[5], const uint8_t* data, size_t length) {
  uint8_t head[8];
  PutUint32(head, static_cast<uint32_t>(length));
  std::memcpy(head + 4, type, 4);
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  if (length > 0) crc = libdeflate_crc32(crc, data, length);
  uint8_t tail[4];
  PutUint32(tail, crc);
  Emit(out, head, sizeof head);
  if (length > 0) Emit(out, data, length);
  Emit(out, tail, sizeof tail);
}

// Draws row `y` of `picture` in frame `frame` (0 the blink's visible
// phase) and packs it, each pixel `scale` times, two pixels a byte (three
// bytes a pixel where the art has its own colours).
void PackScaledRow(const CanvasPicture& picture, int frame, int y, int scale, uint8_t* out) {
  y = FindSourcePixelRow(picture, y);
  if (art::HasOwnColours(*picture.Canvas, picture.Look)) {
    DrawRgbPixelRow(picture, frame == 0, y, scale == 1 ? out : PixelRow);
    if (scale == 1) return;
    const int width = PictureWidth(picture) * scale;
    for (int x = 0; x < width; ++x) std::memcpy(out + x * 3, PixelRow + (x / scale) * 3, 3);
    return;
  }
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

// Whether written row `row` at `scale` shows another pixel row of the
// picture than the row before it: a scaled or stretched row repeats it.
bool IsNewSourceRow(const CanvasPicture& picture, int row, int scale) {
  if (row % scale != 0) return false;
  return row == 0 || FindSourcePixelRow(picture, row / scale) != FindSourcePixelRow(picture, row / scale - 1);
}

// The bytes of one written row of `picture` at `scale`, without its filter type byte.
size_t FindRowBytes(const CanvasPicture& picture, int scale) {
  const size_t pixels = static_cast<size_t>(PictureWidth(picture)) * scale;
  return art::HasOwnColours(*picture.Canvas, picture.Look) ? pixels * 3 : (pixels + 1) / 2;
}

// Writes an fcTL chunk: the next frame covers `rect` for `delay`, drawn over what was there.
void WriteFrameControl(PngOutput& out, const PixelRect& rect, FrameDelay delay) {
  uint8_t data[kFrameControlBytes] = {};
  PutUint32(data, out.Sequence++);
  PutUint32(data + 4, static_cast<uint32_t>(rect.Width));
  PutUint32(data + 8, static_cast<uint32_t>(rect.Height));
  PutUint32(data + 12, static_cast<uint32_t>(rect.Left));
  PutUint32(data + 16, static_cast<uint32_t>(rect.Top));
  // data[24] and data[25] stay 0: dispose none, blend source.
  PutUint16(data + 20, delay.Numerator);
  PutUint16(data + 22, delay.Denominator);
  WriteChunk(out, "fcTL", data, sizeof data);
}

// Compresses `length` filtered bytes at `rows` with `deflater` as the next
// frame's data: IDAT for the first, fdAT after it.
void WriteHeldImage(PngOutput& out, PngDeflater& deflater, const uint8_t* rows, size_t length, bool isFirst) {
  const bool isSmall = length <= kMaxSmallImageBytes;
  libdeflate_compressor*& compressor = isSmall ? deflater.SmallCompressor : deflater.LargeCompressor;
  if (compressor == nullptr) compressor = libdeflate_alloc_compressor(isSmall ? kSmallImageLevel : kLargeImageLevel);
  if (compressor == nullptr) return FailPicture(out, "libdeflate: out of memory");
  uint8_t* const deflatedImage = deflater.Deflated;
  const size_t deflated =
      libdeflate_zlib_compress(compressor, rows, length, deflatedImage + 4, deflater.DeflatedCapacity - 4);
  if (deflated == 0) return FailPicture(out, "libdeflate cannot compress the picture");
  if (isFirst) return WriteChunk(out, "IDAT", deflatedImage + 4, deflated);
  PutUint32(deflatedImage, out.Sequence++);
  WriteChunk(out, "fdAT", deflatedImage, 4 + deflated);
}

// Compresses the frame's rows with zlib a row at a time into chunks of
// kChunkDataCapacity: IDAT for the first frame, fdAT (with its number) after.
void DeflateRowByRow(PngOutput& out, const CanvasPicture& picture, int frame, int scale) {
  const bool isFirst = frame == 0;
  uint8_t* const data = isFirst ? ChunkData + 4 : ChunkData;
  z_stream stream = {};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return FailPicture(out, "zlib does not start");
  const size_t rowBytes = FindRowBytes(picture, scale);
  FilteredRow[0] = 0;  // filter type None
  const auto flushChunk = [&]() {
    const size_t length = kChunkDataCapacity - stream.avail_out;
    if (length > 0 && isFirst) WriteChunk(out, "IDAT", data, length);
    if (length > 0 && !isFirst) {
      PutUint32(ChunkData, out.Sequence++);
      WriteChunk(out, "fdAT", ChunkData, 4 + length);
    }
    stream.next_out = ChunkData + 4;
    stream.avail_out = kChunkDataCapacity;
  };
  stream.next_out = ChunkData + 4;
  stream.avail_out = kChunkDataCapacity;
  const int rowCount = DosStretchedHeight(picture) * scale;
  for (int row = 0; row <= rowCount && !out.IsFailed; ++row) {
    const bool isLast = row == rowCount;
    if (!isLast) {
      if (IsNewSourceRow(picture, row, scale)) PackScaledRow(picture, frame, row / scale, scale, FilteredRow + 1);
      stream.next_in = FilteredRow;
      stream.avail_in = static_cast<uInt>(1 + rowBytes);
    }
    int result = Z_OK;
    do {
      result = deflate(&stream, isLast ? Z_FINISH : Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END) {
        FailPicture(out, "zlib cannot compress the picture");
        break;
      }
      if (stream.avail_out == 0 || result == Z_STREAM_END) flushChunk();
    } while (isLast ? result != Z_STREAM_END : stream.avail_in > 0);
  }
  deflateEnd(&stream);
}

// The filtered bytes of one frame of `picture` at `scale`: a type byte and the row, for every row.
size_t FindFrameBytes(const CanvasPicture& picture, int scale) {
  const size_t rowCount = static_cast<size_t>(DosStretchedHeight(picture)) * scale;
  return (1 + FindRowBytes(picture, scale)) * rowCount;
}

// Draws frame `frame` of `picture` at `scale` into `held` as its filtered
// rows, FindFrameBytes of them.
void HoldFrameRows(const CanvasPicture& picture, int frame, int scale, uint8_t* held) {
  const size_t rowBytes = FindRowBytes(picture, scale);
  const size_t rowCount = static_cast<size_t>(DosStretchedHeight(picture)) * scale;
  uint8_t* at = held;
  for (size_t row = 0; row < rowCount; ++row) {
    at[0] = 0;  // filter type None
    if (IsNewSourceRow(picture, static_cast<int>(row), scale)) {
      PackScaledRow(picture, frame, static_cast<int>(row / scale), scale, at + 1);
    } else {
      std::memcpy(at + 1, at - rowBytes, rowBytes);  // the row above, repeated at the scale or the stretch
    }
    at += 1 + rowBytes;
  }
}

// Writes frame `frame` of `picture`: its rows filtered into HeldImage and
// compressed whole, as IDAT for the first frame and fdAT after it.
void WriteFrameData(PngOutput& out, const CanvasPicture& picture, int frame, int scale) {
  const size_t length = FindFrameBytes(picture, scale);
  if (length > kMaxHeldImageBytes) return DeflateRowByRow(out, picture, frame, scale);
  HoldFrameRows(picture, frame, scale, HeldImage);
  WriteHeldImage(out, Deflater, HeldImage, length, frame == 0);
}

// Writes a tEXt chunk: the keyword, a NUL and the text as Latin-1 (a code
// page 437 glyph that Latin-1 lacks becomes '?'), its trailing spaces dropped.
void WriteTextChunk(PngOutput& out, const PngText& text) {
  uint8_t data[kMaxTextChunkBytes];
  size_t length = 0;
  for (const char* at = text.Keyword; *at != '\0' && length < 79; ++at) data[length++] = static_cast<uint8_t>(*at);
  data[length++] = 0;
  const size_t textStart = length;
  for (const char* at = text.Text; *at != '\0' && length < sizeof data; ++at) {
    const auto code = static_cast<uint8_t>(*at);
    const char32_t glyph = text.IsCp437 ? pcscreen::GlyphOf(code) : code;
    // Latin-1 is U+0020-U+007E and U+00A0-U+00FF; controls are not text.
    const bool isLatin1 = (glyph >= 0x20 && glyph <= 0x7E) || (glyph >= 0xA0 && glyph <= 0xFF);
    data[length++] = isLatin1 ? static_cast<uint8_t>(glyph) : '?';
  }
  while (length > textStart && data[length - 1] == ' ') --length;
  if (length == textStart) return;  // a field left blank says nothing
  WriteChunk(out, "tEXt", data, length);
}

// Writes the signature and the chunks before the image data: the header, the
// palette of `colourCount` colours (none, for 8-bit RGB, when it is 0), the
// text chunks and, for more than one frame, acTL.
void WriteHeader(PngOutput& out, uint32_t width, uint32_t height, const pcscreen::Rgb* colours, int colourCount,
                 const PngTextSet& texts, int frameCount, int playCount) {
  Emit(out, kSignature, sizeof kSignature);
  uint8_t header[13] = {};
  PutUint32(header, width);
  PutUint32(header + 4, height);
  // Up to sixteen colours as a 4-bit palette, up to 256 as an 8-bit one;
  // more of the art's own colours as 8-bit RGB, without one.
  const bool isRgb = colourCount == 0;
  header[8] = colourCount > 0 && colourCount <= 16 ? kBitDepth : kWideBitDepth;
  header[9] = isRgb ? kColourTypeRgb : kColourTypePalette;
  // Compression, filter method and interlacing all 0: deflate, the five filters, none.
  WriteChunk(out, "IHDR", header, sizeof header);
  uint8_t palette[kMaxTableColours * 3];
  for (int i = 0; i < colourCount; ++i) {
    palette[i * 3] = colours[i].Red;
    palette[i * 3 + 1] = colours[i].Green;
    palette[i * 3 + 2] = colours[i].Blue;
  }
  if (!isRgb) WriteChunk(out, "PLTE", palette, static_cast<size_t>(colourCount) * 3);
  for (int i = 0; i < texts.Count; ++i) WriteTextChunk(out, texts.Texts[i]);
  if (frameCount > 1) {
    uint8_t animation[8] = {};
    PutUint32(animation, static_cast<uint32_t>(frameCount));
    PutUint32(animation + 4, static_cast<uint32_t>(playCount));
    WriteChunk(out, "acTL", animation, sizeof animation);
  }
}

// Writes the signature and the chunks before the image data of `picture` at `scale`.
void WritePictureHeader(PngOutput& out, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
                        int scale) {
  const auto width = static_cast<uint32_t>(PictureWidth(picture) * scale);
  const auto height = static_cast<uint32_t>(DosStretchedHeight(picture) * scale);
  pcscreen::Rgb palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = picture.Look.Palette[i];
  // An animation of the blink plays for ever.
  WriteHeader(out, width, height, palette, art::HasOwnColours(*picture.Canvas, picture.Look) ? 0 : 16, texts,
              frameCount, 0);
}

// The rectangle of a whole frame of `width` x `height`.
PixelRect WholeFrame(uint32_t width, uint32_t height) {
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

// Writes the whole PNG of `picture`; out.IsFailed says whether it failed.
void WriteFrames(PngOutput& out, const CanvasPicture& picture, const PngTextSet& texts, int frameCount, int scale,
                 FrameDelay delay) {
  WritePictureHeader(out, picture, texts, frameCount, scale);
  const auto width = static_cast<uint32_t>(PictureWidth(picture) * scale);
  const auto height = static_cast<uint32_t>(DosStretchedHeight(picture) * scale);
  const bool isAnimated = frameCount > 1;
  // The first frame is the image itself.
  for (int i = 0; i < frameCount && !out.IsFailed; ++i) {
    if (isAnimated) WriteFrameControl(out, WholeFrame(width, height), delay);
    WriteFrameData(out, picture, i, scale);
  }
  WriteChunk(out, "IEND", nullptr, 0);
}

// Whether WriteCanvasPngTo takes `frameCount` frames at `scale`.
bool IsPngAsked(int frameCount, int scale) {
  return frameCount >= 1 && frameCount <= kMaxPngFrames && scale >= 1 && scale <= kMaxPngScale;
}

bool IsFirstAnimationFrame;  // the next AddPngFrame is the image itself
bool IsAnimation;            // more than one frame: each has its fcTL
int AnimationColourCount;    // the header's table: its frames' pixels, 0 for RGB
}  // namespace

void MakePngTexts(const art::Canvas& canvas, PngTextSet& texts) {
  texts.Count = 0;
  texts.CreationTime[0] = '\0';
  const art::SauceRecord& sauce = canvas.Sauce;
  if (sauce.IsPresent) {
    texts.Texts[texts.Count++] = {"Title", sauce.Title, true};
    texts.Texts[texts.Count++] = {"Author", sauce.Author, true};
    texts.Texts[texts.Count++] = {"Group", sauce.Group, true};
    // CCYYMMDD; a date that is not one is left out rather than guessed at.
    static constexpr char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* date = sauce.Date;
    bool isDate = std::strlen(date) == 8;
    for (int i = 0; i < 8 && isDate; ++i) isDate = date[i] >= '0' && date[i] <= '9';
    const int month = isDate ? (date[4] - '0') * 10 + (date[5] - '0') : 0;
    const int day = isDate ? (date[6] - '0') * 10 + (date[7] - '0') : 0;
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
      std::snprintf(texts.CreationTime, sizeof texts.CreationTime, "%d %s %.4s", day, kMonths[month - 1], date);
      texts.Texts[texts.Count++] = {"Creation Time", texts.CreationTime, false};
    }
  }
  texts.Texts[texts.Count++] = {"Software", "scrtool", false};
}

bool WriteCanvasPngTo(PictureSink& sink, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
                      int scale, FrameDelay delay, authoring::Diagnostic& problem) {
  if (!IsPngAsked(frameCount, scale)) {
    std::snprintf(problem.Text, sizeof problem.Text, "cannot write %d frames at scale %d", frameCount, scale);
    return false;
  }
  Output = MakeOutput(sink, OutputBuffer);
  WriteFrames(Output, picture, texts, frameCount, scale, delay);
  if (!FlushBuffer(Output)) {
    problem = Output.Problem;
    return false;
  }
  return true;
}

bool WriteCanvasPng(const char* path, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
                    int scale, FrameDelay delay, authoring::Diagnostic& problem) {
  authoring::OutputFile& file = SingleOutput;
  if (!authoring::OpenOutputFile(path, file, problem)) return false;
  PictureSink sink = {.File = &file, .Bytes = nullptr, .Capacity = 0, .Length = 0};
  if (!WriteCanvasPngTo(sink, picture, texts, frameCount, scale, delay, problem)) {
    authoring::AbandonOutputFile(file);
    return false;
  }
  return authoring::CommitOutputFile(file, problem);
}

bool HoldPng(HeldPng& png, PictureSink& sink, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
             int scale, FrameDelay delay) {
  if (!IsPngAsked(frameCount, scale)) return false;
  const size_t frameBytes = FindFrameBytes(picture, scale);
  if (frameBytes > png.RowCapacity / static_cast<size_t>(frameCount)) return false;
  png.Output = MakeOutput(sink, png.OutputBuffer);
  WritePictureHeader(png.Output, picture, texts, frameCount, scale);
  for (int i = 0; i < frameCount; ++i) HoldFrameRows(picture, i, scale, png.Rows + frameBytes * i);
  png.FrameCount = frameCount;
  png.FrameBytes = frameBytes;
  png.Width = static_cast<uint32_t>(PictureWidth(picture) * scale);
  png.Height = static_cast<uint32_t>(DosStretchedHeight(picture) * scale);
  png.Delay = delay;
  return true;
}

bool WriteHeldPng(HeldPng& png, authoring::Diagnostic& problem) {
  PngOutput& out = png.Output;
  // As WriteFrames writes them.
  for (int i = 0; i < png.FrameCount && !out.IsFailed; ++i) {
    if (png.FrameCount > 1) WriteFrameControl(out, WholeFrame(png.Width, png.Height), png.Delay);
    WriteHeldImage(out, png.Deflater, png.Rows + png.FrameBytes * i, png.FrameBytes, i == 0);
  }
  WriteChunk(out, "IEND", nullptr, 0);
  if (FlushBuffer(out)) return true;
  problem = out.Problem;
  return false;
}

bool StartAnimatedPng(PictureSink& sink, const AnimationHeader& header, authoring::Diagnostic& problem) {
  Output = MakeOutput(sink, OutputBuffer);
  IsFirstAnimationFrame = true;
  IsAnimation = header.FrameCount > 1;
  AnimationColourCount = header.ColourCount;
  const PngTextSet noTexts = {};
  WriteHeader(Output, static_cast<uint32_t>(header.Width), static_cast<uint32_t>(header.Height), header.Palette,
              header.ColourCount, header.Texts != nullptr ? *header.Texts : noTexts, header.FrameCount,
              header.PlayCount);
  if (!Output.IsFailed) return true;
  problem = Output.Problem;
  return false;
}

void AddPngFrame(const PixelRect& rect, int centiseconds, const uint8_t* pixels) {
  if (Output.IsFailed) return;
  const bool isPacked = AnimationColourCount > 0 && AnimationColourCount <= 16;
  const size_t pixelBytes = AnimationColourCount == 0 ? 3 : 1;
  const size_t givenBytes = static_cast<size_t>(rect.Width) * pixelBytes;  // a row of `pixels`
  const size_t rowBytes = isPacked ? (static_cast<size_t>(rect.Width) + 1) / 2 : givenBytes;
  if ((1 + rowBytes) * static_cast<size_t>(rect.Height) > kMaxHeldImageBytes) {
    return FailPicture(Output, "a frame of the animation is too large");
  }
  if (IsAnimation) WriteFrameControl(Output, rect, {static_cast<uint16_t>(centiseconds), 100});
  uint8_t* at = HeldImage;
  for (int y = 0; y < rect.Height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * givenBytes;
    *at++ = 0;  // filter type None
    if (!isPacked) {
      std::memcpy(at, row, rowBytes);
      at += rowBytes;
      continue;
    }
    for (int x = 0; x < rect.Width; x += 2) {
      const int low = x + 1 < rect.Width ? row[x + 1] & 0x0F : 0;
      *at++ = static_cast<uint8_t>(((row[x] & 0x0F) << 4) | low);
    }
  }
  WriteHeldImage(Output, Deflater, HeldImage, static_cast<size_t>(at - HeldImage), IsFirstAnimationFrame);
  IsFirstAnimationFrame = false;
}

bool FinishAnimatedPng(authoring::Diagnostic& problem) {
  WriteChunk(Output, "IEND", nullptr, 0);
  if (FlushBuffer(Output)) return true;
  problem = Output.Problem;
  return false;
}

}  // namespace picture

// Sixel pictures: the picture in bands six pixels tall; in each band, for
// every colour the band uses, one line of sixel characters (a character's
// six bits are the band's six pixels of that colour in one column), the
// colours overprinted with '$' and the bands ended with '-'.
#include <cstring>

#include "terminal/pixel_image.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

constexpr int kBandHeight = 6;
constexpr char kSixelZero = '?';  // a column with none of the six pixels in the colour
// A run of this many alike or more goes out as "!count" and the character:
// three alike are never longer written out.
constexpr int kShortestRepeat = 4;

// The pixels of the band being encoded, scaled, row by row.
uint8_t Band[kBandHeight][kMaxImageWidth];
uint8_t UnscaledRow[kMaxImageWidth];
bool IsColourInBand[kMaxImageColours];

// An 8-bit colour channel in sixel's percent, rounded.
int FindPercent(uint8_t value) { return (value * 100 + 127) / 255; }

// Appends `count` characters `sixel`, as a repeat where that is shorter.
void AppendRun(ByteSink& sink, char sixel, int count) {
  if (count >= kShortestRepeat) {
    AppendBytes(sink, "!", 1);
    AppendNumber(sink, count);
    AppendBytes(sink, &sixel, 1);
    return;
  }
  for (int i = 0; i < count; ++i) AppendBytes(sink, &sixel, 1);
}

// Fills Band with scaled pixel rows `top` to `top + rows - 1` of the image.
void DrawBand(const PixelImage& image, int top, int rows) {
  const int width = image.Width * image.Scale;
  int drawn = -1;  // the unscaled row in UnscaledRow
  for (int row = 0; row < rows; ++row) {
    const int y = (top + row) / image.Scale;
    if (y != drawn) {
      image.DrawRow(image.Context, y, UnscaledRow);
      drawn = y;
    }
    if (image.Scale == 1) {
      std::memcpy(Band[row], UnscaledRow, static_cast<size_t>(width));
      continue;
    }
    for (int x = 0; x < width; ++x) Band[row][x] = UnscaledRow[x / image.Scale];
  }
}

// Appends one colour's line of the band: its sixel characters, trailing
// empty columns left out.
void AppendColourLine(ByteSink& sink, int colour, int width, int rows) {
  AppendBytes(sink, "#", 1);
  AppendNumber(sink, colour);
  char runSixel = kSixelZero;
  int runLength = 0;
  int pendingZeros = 0;  // empty columns not yet written: dropped at the line's end
  for (int x = 0; x < width; ++x) {
    int bits = 0;
    for (int row = 0; row < rows; ++row) bits |= (Band[row][x] == colour ? 1 : 0) << row;
    const char sixel = static_cast<char>(kSixelZero + bits);
    if (sixel == runSixel && runLength > 0) {
      ++runLength;
      continue;
    }
    if (runLength > 0) {
      if (runSixel == kSixelZero) {
        pendingZeros += runLength;
      } else {
        AppendRun(sink, kSixelZero, pendingZeros);
        pendingZeros = 0;
        AppendRun(sink, runSixel, runLength);
      }
    }
    runSixel = sixel;
    runLength = 1;
  }
  if (runSixel != kSixelZero && runLength > 0) {
    AppendRun(sink, kSixelZero, pendingZeros);
    AppendRun(sink, runSixel, runLength);
  }
}

}  // namespace

bool IsImageSendable(const PixelImage& image) {
  return image.Width >= 1 && image.Height >= 1 && image.Scale >= 1 && image.Width <= kMaxImageWidth / image.Scale &&
         image.Height <= kMaxImageHeight / image.Scale && image.ColourCount >= 1 &&
         image.ColourCount <= kMaxImageColours && image.Palette != nullptr && image.DrawRow != nullptr;
}

bool AppendSixelImage(const PixelImage& image, ByteSink& sink) {
  if (!IsImageSendable(image)) return false;
  const int width = image.Width * image.Scale;
  const int height = image.Height * image.Scale;
  // P1 9: square pixels; P2 1: pixels no sixel sets keep what was there (every one is set here).
  AppendText(sink, "\x1bP9;1;0q\"1;1;");
  AppendNumber(sink, width);
  AppendBytes(sink, ";", 1);
  AppendNumber(sink, height);
  for (int colour = 0; colour < image.ColourCount; ++colour) {
    const pcscreen::Rgb& rgb = image.Palette[colour];
    AppendBytes(sink, "#", 1);
    AppendNumber(sink, colour);
    AppendText(sink, ";2;");
    AppendNumber(sink, FindPercent(rgb.Red));
    AppendBytes(sink, ";", 1);
    AppendNumber(sink, FindPercent(rgb.Green));
    AppendBytes(sink, ";", 1);
    AppendNumber(sink, FindPercent(rgb.Blue));
  }
  for (int top = 0; top < height && !sink.IsFull; top += kBandHeight) {
    const int rows = height - top < kBandHeight ? height - top : kBandHeight;
    DrawBand(image, top, rows);
    std::memset(IsColourInBand, 0, sizeof IsColourInBand);
    for (int row = 0; row < rows; ++row) {
      for (int x = 0; x < width; ++x) IsColourInBand[Band[row][x]] = true;
    }
    bool isFirst = true;
    for (int colour = 0; colour < image.ColourCount; ++colour) {
      if (!IsColourInBand[colour]) continue;
      if (!isFirst) AppendBytes(sink, "$", 1);  // back to the band's left edge for the next colour
      AppendColourLine(sink, colour, width, rows);
      isFirst = false;
    }
    if (top + kBandHeight < height) AppendBytes(sink, "-", 1);
  }
  AppendText(sink, "\x1b\\");
  return !sink.IsFull;
}

}  // namespace terminal

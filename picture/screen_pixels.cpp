// Drawing cells as pixels: each cell of a row drawn under the picture's look
// once for the row's pixel rows (its glyph, and its two colours' entries in
// the look's palette, which a PNG of sixteen colours holds), then the
// glyph's lit pixels in the one and the rest in the other, eight pixels at
// a time.
#include "picture/screen_pixels.h"

#include <algorithm>
#include <cstring>


namespace picture {
namespace {

// The cells of the row being drawn, worked out for the row's first pixel row.
struct DrawnRow {
  const CanvasPicture* Picture;  // what they were worked out for; null for none
  int CellRow;
  bool IsBlinkOn;
  uint16_t Glyph[art::kMaxColumns];
  uint64_t Foreground[art::kMaxColumns];  // the index in all eight bytes
  uint64_t Background[art::kMaxColumns];
  bool IsUnderlined[art::kMaxColumns];
  pcscreen::Rgb ForegroundRgb[art::kMaxColumns];  // the colours as RGB, for a picture of the art's own colours
  pcscreen::Rgb BackgroundRgb[art::kMaxColumns];
};

DrawnRow Row;

// Eight pixels of a glyph row: byte x is 0xFF where bit x of the index is
// set; packed, the four bits of pixel x are set in byte x / 2 (the high four
// for the left pixel of the two).
struct GlyphSpread {
  uint64_t Masks[256];
  uint32_t PackedMasks[256];
};

// Built in memory order, so that copying the bytes out puts pixel x at its byte on any machine.
GlyphSpread MakeGlyphSpread() {
  GlyphSpread spread = {};
  for (int bits = 0; bits < 256; ++bits) {
    uint8_t bytes[8];
    uint8_t packed[4] = {};
    for (int x = 0; x < 8; ++x) {
      const bool isLit = ((bits >> x) & 1) != 0;
      bytes[x] = isLit ? 0xFF : 0x00;
      if (isLit) packed[x / 2] = static_cast<uint8_t>(packed[x / 2] | (x % 2 == 0 ? 0xF0 : 0x0F));
    }
    std::memcpy(&spread.Masks[bits], bytes, sizeof bytes);
    std::memcpy(&spread.PackedMasks[bits], packed, sizeof packed);
  }
  return spread;
}

const GlyphSpread kSpread = MakeGlyphSpread();

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint32_t kEveryNibble = 0x11111111u;

// The pixels drawn by DrawPixelRow before they are packed.
uint8_t UnpackedRow[kMaxPictureWidth];

// Draws cell row `row` of the canvas under the picture's look into Row.
void DrawCellRow(const CanvasPicture& picture, int row, bool isBlinkOn) {
  const art::Canvas& canvas = *picture.Canvas;
  for (int column = 0; column < canvas.Width; ++column) {
    const art::DrawnCell cell = art::DrawCanvasCell(picture.Look, canvas, column, row, isBlinkOn);
    // A colour of the art's own has no palette entry: rows of palette entries
    // (the pixels a terminal's sixel or kitty image takes) show its nearest, the attribute's.
    const bool isOutside = cell.Foreground.Index == art::kOutsidePalette || cell.Background.Index == art::kOutsidePalette;
    const art::DrawnCell nearest =
        isOutside ? art::DrawCell(picture.Look, art::CharAt(canvas, column, row), art::AttrAt(canvas, column, row), isBlinkOn)
                  : cell;
    Row.Glyph[column] = static_cast<uint16_t>(cell.Glyph);
    Row.Foreground[column] = nearest.Foreground.Index * kEveryByte;
    Row.Background[column] = nearest.Background.Index * kEveryByte;
    Row.IsUnderlined[column] = cell.IsUnderlined;
    Row.ForegroundRgb[column] = cell.Foreground.Rgb;
    Row.BackgroundRgb[column] = cell.Background.Rgb;
  }
  Row.Picture = &picture;
  Row.CellRow = row;
  Row.IsBlinkOn = isBlinkOn;
}

// Makes Row hold the cells of the cell row that pixel row `y` lies in;
// returns the glyph row of `y`.
int PrepareRow(const CanvasPicture& picture, bool isBlinkOn, int y) {
  const int row = picture.FirstRow + y / picture.Font->Height;
  const int glyphRow = y % picture.Font->Height;
  if (Row.Picture != &picture || Row.CellRow != row || Row.IsBlinkOn != isBlinkOn || glyphRow == 0) {
    DrawCellRow(picture, row, isBlinkOn);
  }
  return glyphRow;
}

}  // namespace

void DrawPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* pixels) {
  const CellFont& font = *picture.Font;
  const int glyphRow = PrepareRow(picture, isBlinkOn, y);
  // The adapter's underline is the cell's bottom scan line.
  const bool isUnderlineRow = glyphRow == font.Height - 1;
  const int width = picture.Canvas->Width;
  uint8_t* out = pixels;
  for (int column = 0; column < width; ++column) {
    const uint16_t bits = isUnderlineRow && Row.IsUnderlined[column] ? 0xFFFF : font.Rows[Row.Glyph[column]][glyphRow];
    const uint64_t mask = kSpread.Masks[bits & 0xFF];
    const uint64_t eight = (Row.Foreground[column] & mask) | (Row.Background[column] & ~mask);
    std::memcpy(out, &eight, sizeof eight);
    if (font.Width == 9) {
      out[8] = static_cast<uint8_t>(((bits >> 8) & 1) != 0 ? Row.Foreground[column] : Row.Background[column]);
    }
    out += font.Width;
  }
}

void DrawRgbPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* rgb) {
  const CellFont& font = *picture.Font;
  const int glyphRow = PrepareRow(picture, isBlinkOn, y);
  const bool isUnderlineRow = glyphRow == font.Height - 1;
  uint8_t* out = rgb;
  for (int column = 0; column < picture.Canvas->Width; ++column) {
    const uint16_t bits = isUnderlineRow && Row.IsUnderlined[column] ? 0xFFFF : font.Rows[Row.Glyph[column]][glyphRow];
    for (int x = 0; x < font.Width; ++x) {
      const pcscreen::Rgb& colour = ((bits >> x) & 1) != 0 ? Row.ForegroundRgb[column] : Row.BackgroundRgb[column];
      out[0] = colour.Red;
      out[1] = colour.Green;
      out[2] = colour.Blue;
      out += 3;
    }
  }
}

void DrawPackedPixelRow(const CanvasPicture& picture, bool isBlinkOn, int y, uint8_t* packed) {
  const CellFont& font = *picture.Font;
  const int width = picture.Canvas->Width;
  if (font.Width != 8) {
    // Nine-pixel cells straddle bytes: drawn whole, then packed.
    DrawPixelRow(picture, isBlinkOn, y, UnpackedRow);
    const int pixels = width * font.Width;
    for (int x = 0; x + 1 < pixels; x += 2) packed[x / 2] = static_cast<uint8_t>((UnpackedRow[x] << 4) | UnpackedRow[x + 1]);
    if (pixels % 2 != 0) packed[pixels / 2] = static_cast<uint8_t>(UnpackedRow[pixels - 1] << 4);
    return;
  }
  // Eight-pixel cells are four bytes each.
  const int glyphRow = PrepareRow(picture, isBlinkOn, y);
  const bool isUnderlineRow = glyphRow == font.Height - 1;
  for (int column = 0; column < width; ++column) {
    const uint16_t bits = isUnderlineRow && Row.IsUnderlined[column] ? 0xFF : font.Rows[Row.Glyph[column]][glyphRow];
    const uint32_t mask = kSpread.PackedMasks[bits & 0xFF];
    const auto foreground = static_cast<uint32_t>(Row.Foreground[column] & 0x0F) * kEveryNibble;
    const auto background = static_cast<uint32_t>(Row.Background[column] & 0x0F) * kEveryNibble;
    const uint32_t four = (foreground & mask) | (background & ~mask);
    std::memcpy(packed + column * 4, &four, sizeof four);
  }
}

AspectStretch FindAspectStretch(int cellWidth, bool isDosAspect) {
  if (!isDosAspect) return {1, 1};
  return cellWidth == 9 ? kNinePixelStretch : kEightPixelStretch;
}

AspectStretch FindAspectStretch(const CanvasPicture& picture) {
  return FindAspectStretch(picture.Font->Width, picture.IsDosAspect);
}

int StretchPixelRows(int rows, AspectStretch stretch) {
  return static_cast<int>((static_cast<long>(rows) * stretch.Numerator + stretch.Denominator / 2) /
                          stretch.Denominator);
}

int DosStretchedHeight(const CanvasPicture& picture) {
  return StretchPixelRows(PictureHeight(picture), FindAspectStretch(picture));
}

int FindSourcePixelRow(const CanvasPicture& picture, int row) {
  const AspectStretch stretch = FindAspectStretch(picture);
  const long source = static_cast<long>(row) * stretch.Denominator / stretch.Numerator;
  return static_cast<int>(std::min<long>(source, PictureHeight(picture) - 1));
}

}  // namespace picture

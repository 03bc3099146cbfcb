// Drawing cells as pixels: a foreground and a background index for each
// cell from its attribute, then the glyph's lit pixels in the one and the
// rest in the other.
#include "tools/picture/screen_pixels.h"

namespace picture {
namespace {

constexpr int kRowBytes = pcscreen::kScreenColumns * 2;

// How one cell is drawn: its two palette indices and whether it is underlined.
struct CellLook {
  uint8_t Foreground;
  uint8_t Background;
  bool IsUnderlined;
};

// The look of `attribute` on the VGA in colour; with `isIce` bit 7 is the
// background's bright bit, as the VGA shows it with blinking turned off.
CellLook FindColourLook(uint8_t attribute, bool isIce, bool isBlinkOn) {
  const auto foreground = static_cast<uint8_t>(pcscreen::ForegroundOf(attribute));
  if (isIce) return {foreground, static_cast<uint8_t>(pcscreen::IceBackgroundOf(attribute)), false};
  CellLook look = {foreground, static_cast<uint8_t>(pcscreen::BackgroundOf(attribute)), false};
  if (pcscreen::IsBlinking(attribute) && !isBlinkOn) look.Foreground = look.Background;
  return look;
}

// The look of `attribute` on the monochrome adapter, in its three levels.
CellLook FindMonoLook(uint8_t attribute, bool isBlinkOn) {
  const pcscreen::MonoLook mono = pcscreen::FindMonoLook(attribute);
  CellLook look = {mono.IsBright ? pcscreen::kMonoBright : pcscreen::kMonoNormal, pcscreen::kMonoBlack,
                   mono.Kind == pcscreen::MonoKind::Underline};
  if (mono.Kind == pcscreen::MonoKind::Blank) look = {pcscreen::kMonoBlack, pcscreen::kMonoBlack, false};
  if (mono.Kind == pcscreen::MonoKind::Reverse) look = {pcscreen::kMonoBlack, pcscreen::kMonoNormal, false};
  if (mono.IsBlinking && !isBlinkOn) look = {look.Background, look.Background, false};
  return look;
}

// Draws one cell with its top-left pixel at (left, top).
void DrawCell(uint8_t code, const CellLook& look, const CellFont& font, int left, int top, ScreenPixels& pixels) {
  // The adapter's underline is the cell's bottom scan line.
  const int underlineRow = font.Height - 1;
  for (int y = 0; y < font.Height; ++y) {
    uint8_t* line = &pixels.Pixels[top + y][left];
    const uint16_t glyphRow = look.IsUnderlined && y == underlineRow ? 0xFFFF : font.Rows[code][y];
    for (int x = 0; x < font.Width; ++x) line[x] = ((glyphRow >> x) & 1) != 0 ? look.Foreground : look.Background;
  }
}

}  // namespace

void DrawScreenPixels(const uint8_t* cells, const CellFont& font, bool isMonochrome, bool isIce, bool isBlinkOn,
                      ScreenPixels& pixels) {
  pixels.Width = pcscreen::kScreenColumns * font.Width;
  pixels.Height = pcscreen::kScreenRows * font.Height;
  for (int row = 0; row < pcscreen::kScreenRows; ++row) {
    for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
      const uint8_t* cell = cells + row * kRowBytes + column * 2;
      const CellLook look = isMonochrome ? FindMonoLook(cell[1], isBlinkOn) : FindColourLook(cell[1], isIce, isBlinkOn);
      DrawCell(cell[0], look, font, column * font.Width, row * font.Height, pixels);
    }
  }
}

}  // namespace picture

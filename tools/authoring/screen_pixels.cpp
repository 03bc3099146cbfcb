// Drawing cells as pixels: a foreground and a background index for each
// cell from its attribute, then the glyph's lit pixels in the one and the
// rest in the other.
#include "tools/authoring/screen_pixels.h"

namespace authoring {
namespace {

constexpr int kRowBytes = console::kScreenColumns * 2;

// How one cell is drawn: its two palette indices and whether it is underlined.
struct CellLook {
  uint8_t Foreground;
  uint8_t Background;
  bool IsUnderlined;
};

// The look of `attribute` on the VGA in colour; with `isIce` bit 7 is the
// background's bright bit, as the VGA shows it with blinking turned off.
CellLook FindColourLook(uint8_t attribute, bool isIce, bool isBlinkOn) {
  if (isIce) return {static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>(attribute >> 4), false};
  CellLook look = {static_cast<uint8_t>(attribute & 0x0F), static_cast<uint8_t>((attribute >> 4) & 7), false};
  if ((attribute & 0x80) != 0 && !isBlinkOn) look.Foreground = look.Background;
  return look;
}

// The look of `attribute` on the monochrome adapter, which recognises three
// patterns of the colour bits and draws every other attribute as normal text:
// foreground 0 on background 0 shows nothing, on background 7 reverse video;
// foreground 1 (on any background) is underlined. The bright bit brightens
// the foreground, except the black letters of reverse video.
CellLook FindMonoLook(uint8_t attribute, bool isBlinkOn) {
  const int foreground = attribute & 7;
  const int background = (attribute >> 4) & 7;
  const uint8_t level = (attribute & 0x08) != 0 ? kMdaBright : kMdaNormal;
  CellLook look = {level, kMdaBlack, foreground == 1};
  if (foreground == 0 && background == 0) look = {kMdaBlack, kMdaBlack, false};
  if (foreground == 0 && background == 7) look = {kMdaBlack, kMdaNormal, false};
  if ((attribute & 0x80) != 0 && !isBlinkOn) look = {look.Background, look.Background, false};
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
  pixels.Width = console::kScreenColumns * font.Width;
  pixels.Height = console::kScreenRows * font.Height;
  for (int row = 0; row < console::kScreenRows; ++row) {
    for (int column = 0; column < console::kScreenColumns; ++column) {
      const uint8_t* cell = cells + row * kRowBytes + column * 2;
      const CellLook look = isMonochrome ? FindMonoLook(cell[1], isBlinkOn) : FindColourLook(cell[1], isIce, isBlinkOn);
      DrawCell(cell[0], look, font, column * font.Width, row * font.Height, pixels);
    }
  }
}

}  // namespace authoring

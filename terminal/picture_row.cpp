// One row of cells of any width as a line of a standalone picture (scrtool
// ansi of art): in the VGA's colours as RenderIcePicture draws a screen, or
// at 24-bit and 256 colours in a file's own palette, with the pen's SGRs as
// every frame has them. A row begins from the terminal's reset pen and ends
// in a reset and a line break, so rows can be written out one at a time; and
// the xterm 256-colour entry nearest to a colour.
#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// The xterm palette's fixed part: a 6 x 6 x 6 cube (16-231) and 24 greys (232-255).
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int kFirstCube = 16;
constexpr int kFirstGrey = 232;

// The squared distance between two colours.
int MeasureDistance(int red, int green, int blue, const pcscreen::Rgb& colour) {
  const int dr = red - colour.Red;
  const int dg = green - colour.Green;
  const int db = blue - colour.Blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int FindNearestXterm256(const pcscreen::Rgb& colour) {
  int best = kFirstCube;
  int bestDistance = 1 << 30;
  for (int red = 0; red < 6; ++red) {
    for (int green = 0; green < 6; ++green) {
      for (int blue = 0; blue < 6; ++blue) {
        const int distance = MeasureDistance(kCubeLevels[red], kCubeLevels[green], kCubeLevels[blue], colour);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = kFirstCube + red * 36 + green * 6 + blue;
        }
      }
    }
  }
  for (int grey = 0; grey < 24; ++grey) {
    const int level = 8 + grey * 10;
    const int distance = MeasureDistance(level, level, level, colour);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = kFirstGrey + grey;
    }
  }
  return best;
}

size_t RenderPictureRow(const uint8_t* cells, int width, ColourDepth depth, bool isIce, const pcscreen::Rgb* palette,
                        bool isFirstRow, char* out, size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  // A palette shows only where the terminal sets colours by value; the pen
  // writes its colours as it writes every frame's.
  const bool isOwnPalette = palette != nullptr && (depth == ColourDepth::TrueColour || depth == ColourDepth::Colour256);
  const PenPalette penPalette = isOwnPalette ? MakePenPalette(palette) : PenPalette{};
  // After the row before, the pen is the reset one; before the first it is not known.
  int pen = isFirstRow ? kPenUnknown : FindResetPen(depth);
  for (int column = 0; column < width; ++column) {
    const uint8_t code = cells[column * 2];
    const uint8_t attribute = cells[column * 2 + 1];
    AppendPenChange(sink, depth, pen, FindAttributeLook(depth, attribute, isIce), isOwnPalette ? &penPalette : nullptr);
    AppendCellGlyph(sink, depth, code, attribute);
  }
  AppendText(sink, kResetAttributes);
  AppendText(sink, "\n");
  return sink.IsFull ? 0 : sink.Count;
}

}  // namespace terminal

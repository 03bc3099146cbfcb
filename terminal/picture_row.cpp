// One row of cells of any width as a line of a standalone picture (scrtool
// ansi of art): in the VGA's colours as RenderIcePicture draws a screen, or
// at 24-bit and 256 colours in a file's own palette. A row begins from the
// terminal's reset pen and ends in a reset and a line break, so rows can be
// written out one at a time.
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

// A colour of the picture's own palette as the pen sets it: its 24-bit value
// or its nearest 256-colour entry.
struct OwnPen {
  int Foreground;  // palette index 0-15, or -1 when the terminal's pen is its reset one
  int Background;
  bool IsBlinking;
};

// Adds "38;..." (or "48;..." for the background) for palette index `index`.
void AddOwnColour(char* params, size_t& length, ColourDepth depth, const pcscreen::Rgb* palette, int index,
                  bool isBackground) {
  const auto add = [&](int value) {
    if (length > 0) params[length++] = ';';
    length += FormatNumber(value, params + length);
  };
  add(isBackground ? 48 : 38);
  if (depth == ColourDepth::TrueColour) {
    add(2);
    add(palette[index].Red);
    add(palette[index].Green);
    add(palette[index].Blue);
  } else {
    add(5);
    add(FindNearestXterm256(palette[index]));
  }
}

// Sends what turns `pen` into foreground, background and blink of `look`:
// the colours in one SGR first, blink in one of its own after them, as
// terminals that drop an extended colour after another parameter need.
void ChangeOwnPen(ByteSink& sink, ColourDepth depth, const pcscreen::Rgb* palette, OwnPen& pen, const OwnPen& look) {
  char params[64];
  size_t length = 0;
  if (pen.Foreground != look.Foreground) AddOwnColour(params, length, depth, palette, look.Foreground, false);
  if (pen.Background != look.Background) AddOwnColour(params, length, depth, palette, look.Background, true);
  if (length > 0) {
    AppendText(sink, "\x1b[");
    AppendBytes(sink, params, length);
    AppendText(sink, "m");
  }
  if (pen.IsBlinking != look.IsBlinking) AppendText(sink, look.IsBlinking ? "\x1b[5m" : "\x1b[25m");
  pen = look;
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
  // A palette shows only where the terminal sets colours by value.
  const bool isOwnPalette = palette != nullptr && (depth == ColourDepth::TrueColour || depth == ColourDepth::Colour256);
  // After the row before, the pen is the reset one; before the first it is not known.
  int pen = isFirstRow ? kPenUnknown : FindResetPen(depth);
  OwnPen ownPen = {-1, -1, false};
  // The palette's colours are set whole; a reset first makes blink known too.
  if (isOwnPalette && isFirstRow) AppendText(sink, kResetApart);
  for (int column = 0; column < width; ++column) {
    const uint8_t code = cells[column * 2];
    const uint8_t attribute = cells[column * 2 + 1];
    if (isOwnPalette) {
      const bool isBlinking = !isIce && pcscreen::IsBlinking(attribute);
      const int background = isIce ? pcscreen::IceBackgroundOf(attribute) : pcscreen::BackgroundOf(attribute);
      ChangeOwnPen(sink, depth, palette, ownPen, {pcscreen::ForegroundOf(attribute), background, isBlinking});
    } else {
      AppendPenChange(sink, depth, pen, FindAttributeLook(depth, attribute, isIce));
    }
    AppendCellGlyph(sink, depth, code, attribute);
  }
  AppendText(sink, kResetAttributes);
  AppendText(sink, "\n");
  return sink.IsFull ? 0 : sink.Count;
}

}  // namespace terminal

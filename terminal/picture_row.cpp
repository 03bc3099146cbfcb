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

// Appends the SGR that sets the foreground (38) or background (48) to
// `colour`: by value at 24-bit colour, its nearest xterm entry at 256.
void AppendOwnColour(ByteSink& sink, ColourDepth depth, bool isForeground, const pcscreen::Rgb& colour) {
  AppendText(sink, isForeground ? ";38" : ";48");
  if (depth == ColourDepth::TrueColour) {
    AppendText(sink, ";2;");
    AppendNumber(sink, colour.Red);
    AppendText(sink, ";");
    AppendNumber(sink, colour.Green);
    AppendText(sink, ";");
    AppendNumber(sink, colour.Blue);
  } else {
    AppendText(sink, ";5;");
    AppendNumber(sink, FindNearestXterm256(colour));
  }
}

size_t RenderPictureRow(const uint8_t* cells, int width, ColourDepth depth, bool isIce, const pcscreen::Rgb* palette,
                        bool isFirstRow, char* out, size_t capacity) {
  return RenderOwnColourPictureRow(cells, {}, width, depth, isIce, palette, isFirstRow, out, capacity);
}

size_t RenderOwnColourPictureRow(const uint8_t* cells, const OwnCellColours& own, int width, ColourDepth depth,
                                 bool isIce, const pcscreen::Rgb* palette, bool isFirstRow, char* out,
                                 size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  // A palette shows only where the terminal sets colours by value; the pen
  // writes its colours as it writes every frame's.
  const bool isOwnPalette = palette != nullptr && (depth == ColourDepth::TrueColour || depth == ColourDepth::Colour256);
  const PenPalette penPalette = isOwnPalette ? MakePenPalette(palette) : PenPalette{};
  // After the row before, the pen is the reset one; before the first it is not known.
  int pen = isFirstRow ? kPenUnknown : FindResetPen(depth);
  // Only a terminal that sets colours by value shows a cell's own colours; the others show its attribute, their nearest.
  const bool isOwnShown = own.Flags != nullptr && (depth == ColourDepth::TrueColour || depth == ColourDepth::Colour256);
  // The own pen last written, so that a run of cells in it is written once.
  bool isOwnPen = false;
  pcscreen::Rgb ownForeground = {};
  pcscreen::Rgb ownBackground = {};
  bool isOwnBlinking = false;
  const auto isSame = [](const pcscreen::Rgb& a, const pcscreen::Rgb& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
  };
  for (int column = 0; column < width; ++column) {
    const uint8_t code = cells[column * 2];
    const uint8_t attribute = cells[column * 2 + 1];
    const uint8_t flags = isOwnShown ? own.Flags[column] : 0;
    if (flags == 0) {
      AppendPenChange(sink, depth, pen, FindAttributeLook(depth, attribute, isIce), isOwnPalette ? &penPalette : nullptr);
      isOwnPen = false;
    } else {
      // A whole pen of its own, from the reset: the attribute's colour where the cell has none of its own.
      const pcscreen::Rgb& foreground = (flags & kOwnForegroundFlag) != 0 ? own.Foregrounds[column]
                                                                         : pcscreen::kVgaColours[pcscreen::ForegroundOf(attribute)].Exact;
      const int background = isIce ? pcscreen::IceBackgroundOf(attribute) : pcscreen::BackgroundOf(attribute);
      const pcscreen::Rgb& shownBackground = (flags & kOwnBackgroundFlag) != 0 ? own.Backgrounds[column]
                                                                               : pcscreen::kVgaColours[background].Exact;
      const bool isBlinking = !isIce && pcscreen::IsBlinking(attribute);
      if (!isOwnPen || !isSame(foreground, ownForeground) || !isSame(shownBackground, ownBackground) ||
          isBlinking != isOwnBlinking) {
        AppendText(sink, "\x1b[0");
        if (isBlinking) AppendText(sink, ";5");
        AppendOwnColour(sink, depth, true, foreground);
        AppendOwnColour(sink, depth, false, shownBackground);
        AppendText(sink, "m");
        isOwnPen = true;
        ownForeground = foreground;
        ownBackground = shownBackground;
        isOwnBlinking = isBlinking;
      }
      pen = kPenUnknown;  // the pen's look is none of the attribute looks now
    }
    AppendCellGlyph(sink, depth, code, attribute);
  }
  AppendText(sink, kResetAttributes);
  AppendText(sink, "\n");
  return sink.IsFull ? 0 : sink.Count;
}

}  // namespace terminal

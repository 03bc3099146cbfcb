// The look of a canvas decided once, and its cells drawn under it: the
// attribute's colours on the VGA in colour and on the monochrome adapter.
#include "art/canvas_look.h"

#include <algorithm>

namespace art {
namespace {

// The monochrome adapter's 9 x 14 font.
constexpr int kMonoCellWidth = 9;
constexpr int kMonoCellHeight = 14;

// The cell height of a ROM face.
int FindFaceHeight(FontFace face) {
  switch (face) {
    case FontFace::Ega: return 14;  // the EGA's 8 x 14
    case FontFace::Cga: return 8;   // the 8 x 8 font of 43 and 50 rows
    case FontFace::Vga:
    case FontFace::Own: break;
  }
  return 16;  // the VGA's 8 x 16
}

// The palette entry `index` of `look`.
CellColour MakeColour(const CanvasLook& look, int index) {
  return {look.Palette[index & 0x0F], static_cast<uint8_t>(index & 0x0F)};
}

// Cell (code, attribute) on the VGA in colour; with iCE, bit 7 is the
// background's bright bit, as the VGA shows it with blinking turned off.
DrawnCell DrawColourCell(const CanvasLook& look, uint8_t attribute, bool isBlinkOn) {
  const int foreground = pcscreen::ForegroundOf(attribute);
  if (look.IsIce) {
    return {0, MakeColour(look, foreground), MakeColour(look, pcscreen::IceBackgroundOf(attribute)), false, false};
  }
  const int background = pcscreen::BackgroundOf(attribute);
  const bool isBlinking = pcscreen::IsBlinking(attribute);
  const int shown = isBlinking && !isBlinkOn ? background : foreground;
  return {0, MakeColour(look, shown), MakeColour(look, background), false, isBlinking};
}

// Cell (code, attribute) on the monochrome adapter, in its three levels.
DrawnCell DrawMonoCell(const CanvasLook& look, uint8_t attribute, bool isBlinkOn) {
  const pcscreen::MonoLook mono = pcscreen::FindMonoLook(attribute);
  int foreground = mono.IsBright ? pcscreen::kMonoBright : pcscreen::kMonoNormal;
  int background = pcscreen::kMonoBlack;
  bool isUnderlined = mono.Kind == pcscreen::MonoKind::Underline;
  if (mono.Kind == pcscreen::MonoKind::Blank) {
    foreground = pcscreen::kMonoBlack;
    isUnderlined = false;
  }
  if (mono.Kind == pcscreen::MonoKind::Reverse) {
    foreground = pcscreen::kMonoBlack;
    background = pcscreen::kMonoNormal;
  }
  if (mono.IsBlinking && !isBlinkOn) {
    foreground = background;
    isUnderlined = false;
  }
  return {0, MakeColour(look, foreground), MakeColour(look, background), isUnderlined, mono.IsBlinking};
}

}  // namespace

CanvasLook ResolveLook(const Canvas& canvas, const LookRequest& request) {
  CanvasLook look = {};
  look.IsMonochrome = request.IsMonochrome;
  look.Face = request.Font != nullptr ? request.Font->Face : canvas.Font.Face;
  look.IsNinePixel = !look.IsMonochrome && (request.Font != nullptr ? request.Font->IsNinePixel : canvas.Font.IsNinePixel);
  const bool isOwn = !look.IsMonochrome && look.Face == FontFace::Own;
  look.GlyphCount = isOwn && canvas.Font.GlyphCount > 256 ? kMaxOwnGlyphs : 256;
  if (look.IsMonochrome) {
    look.CellWidth = kMonoCellWidth;
    look.CellHeight = kMonoCellHeight;
  } else {
    look.CellWidth = look.IsNinePixel ? 9 : 8;
    look.CellHeight = isOwn ? std::clamp(canvas.Font.GlyphHeight, 1, kMaxOwnGlyphHeight) : FindFaceHeight(look.Face);
  }
  look.IsIce = !look.IsMonochrome && (request.IsIceForced || (canvas.IsIce && !request.IsBlinkForced));
  // The adapter's levels are the VGA's black, grey and white, whatever the file's palette.
  look.HasOwnPalette = !look.IsMonochrome && canvas.HasOwnPalette;
  for (int colour = 0; colour < 16; ++colour) {
    look.Palette[colour] = look.IsMonochrome ? pcscreen::kVgaColours[colour].Exact : canvas.Palette[colour];
  }
  return look;
}

DrawnCell DrawCell(const CanvasLook& look, uint8_t code, uint8_t attribute, bool isBlinkOn) {
  DrawnCell cell = look.IsMonochrome ? DrawMonoCell(look, attribute, isBlinkOn)
                                     : DrawColourCell(look, attribute, isBlinkOn);
  cell.Glyph = FindGlyph(look.GlyphCount, code, attribute);
  return cell;
}

DrawnCell DrawCanvasCell(const CanvasLook& look, const Canvas& canvas, int column, int row, bool isBlinkOn) {
  DrawnCell cell = DrawCell(look, CharAt(canvas, column, row), AttrAt(canvas, column, row), isBlinkOn);
  const uint8_t own = look.IsMonochrome ? 0 : OwnColoursAt(canvas, column, row);
  if (own == 0) return cell;
  const CellRgb& colours = ColoursAt(canvas, column, row);
  if ((own & kOwnBackground) != 0) cell.Background = {colours.Background, kOutsidePalette};
  if ((own & kOwnForeground) != 0) cell.Foreground = {colours.Foreground, kOutsidePalette};
  // A blinking cell shows only its background in the phase it is off.
  if (cell.IsBlinking && !isBlinkOn) cell.Foreground = cell.Background;
  return cell;
}

bool HasBlinkingCells(const Canvas& canvas, const CanvasLook& look) {
  if (look.IsIce) return false;
  const size_t count = static_cast<size_t>(canvas.Width) * canvas.Height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t attribute = canvas.Cells[i * 2 + 1];
    if (look.IsMonochrome ? pcscreen::FindMonoLook(attribute).IsBlinking : pcscreen::IsBlinking(attribute)) return true;
  }
  return false;
}

}  // namespace art

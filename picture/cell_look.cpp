// Attributes to palette indices, as the VGA in colour and the monochrome
// adapter show them.
#include "picture/cell_look.h"

namespace picture {
namespace {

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
CellLook FindMonoCellLook(uint8_t attribute, bool isBlinkOn) {
  const pcscreen::MonoLook mono = pcscreen::FindMonoLook(attribute);
  CellLook look = {mono.IsBright ? pcscreen::kMonoBright : pcscreen::kMonoNormal, pcscreen::kMonoBlack,
                   mono.Kind == pcscreen::MonoKind::Underline};
  if (mono.Kind == pcscreen::MonoKind::Blank) look = {pcscreen::kMonoBlack, pcscreen::kMonoBlack, false};
  if (mono.Kind == pcscreen::MonoKind::Reverse) look = {pcscreen::kMonoBlack, pcscreen::kMonoNormal, false};
  if (mono.IsBlinking && !isBlinkOn) look = {look.Background, look.Background, false};
  return look;
}

}  // namespace

PictureStyle MakePictureStyle(const art::Canvas& canvas, bool isMonochrome, bool isIceForced, bool isBlinkForced) {
  PictureStyle style = {};
  style.IsMonochrome = isMonochrome;
  style.IsIce = !isMonochrome && (isIceForced || (canvas.IsIce && !isBlinkForced));
  for (int colour = 0; colour < 16; ++colour) {
    // The adapter's levels are the VGA's black, grey and white, whatever the file's palette.
    style.Palette[colour] = isMonochrome ? pcscreen::kVgaColours[colour].Exact : canvas.Palette[colour];
  }
  return style;
}

CellLook FindCellLook(const PictureStyle& style, uint8_t attribute, bool isBlinkOn) {
  if (style.IsMonochrome) return FindMonoCellLook(attribute, isBlinkOn);
  return FindColourLook(attribute, style.IsIce, isBlinkOn);
}

}  // namespace picture

// The palette lookup of a picture: what colours a cell's attribute gives, as
// palette indices into the picture's sixteen colours, in colour (blink or
// iCE) or as the monochrome adapter shows it. The PNG and HTML writers both
// colour cells with these.
#pragma once

#include <cstdint>

#include "art/canvas.h"
#include "pcscreen/pc_display.h"

namespace picture {

// How a canvas's attributes become colours.
struct PictureStyle {
  bool IsMonochrome;          // the monochrome adapter's looks, in its three levels of the VGA palette
  bool IsIce;                 // attribute bit 7 is a bright background, not blink
  pcscreen::Rgb Palette[16];  // by attribute colour: the canvas's own, or the VGA's
};

// How one cell is drawn: its two palette indices and whether it is underlined.
struct CellLook {
  uint8_t Foreground;
  uint8_t Background;
  bool IsUnderlined;  // the adapter's underline: the cell's bottom scan line in the foreground
};

// The style of `canvas`: its palette (the VGA's in monochrome), iCE when the
// canvas or `isIceForced` says so, unless `isBlinkForced` (an animation of
// the blink) says bit 7 blinks.
PictureStyle MakePictureStyle(const art::Canvas& canvas, bool isMonochrome, bool isIceForced, bool isBlinkForced);

// The look of `attribute`: in colour, foreground on background with bit 7 as
// blink or with iCE as the background's bright bit; in monochrome, as the
// adapter shows it. A blinking cell shows only its background when not `isBlinkOn`.
CellLook FindCellLook(const PictureStyle& style, uint8_t attribute, bool isBlinkOn);

// The colour of palette index `index` (0-15).
inline const pcscreen::Rgb& FindColour(const PictureStyle& style, int index) { return style.Palette[index & 0x0F]; }

}  // namespace picture

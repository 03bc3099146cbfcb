// The look of a canvas: how one input is drawn by one command, decided once
// from what the file says (its font, SAUCE's letter spacing and iCE, an
// XBin's palette) and what the command line asks (--mono, --ice, --blink,
// --font). png, html, ansi and view take the look and draw it; none of them
// decides again. A cell under a look is its glyph and two colours as RGB, so
// that a colour outside any sixteen-colour palette can reach every writer.
#pragma once

#include <cstdint>

#include "art/canvas.h"
#include "pcscreen/pc_display.h"

namespace art {

// A font that an option names over the file's: a ROM face, 8 or 9 pixels wide.
struct FontChoice {
  FontFace Face;  // Vga, Ega or Cga
  bool IsNinePixel;
};

// What a command asks of the look, over what the file says.
struct LookRequest {
  bool IsMonochrome = false;         // the monochrome adapter: its 9 x 14 font, its looks, the VGA's greys
  bool IsIceForced = false;          // --ice: attribute bit 7 a bright background
  bool IsBlinkForced = false;        // --blink: bit 7 blinks, whatever the file says
  const FontChoice* Font = nullptr;  // --font, null for the file's own
};

// How a canvas is drawn.
struct CanvasLook {
  FontFace Face;      // the font's face; with IsMonochrome, the adapter's font instead
  bool IsMonochrome;  // the monochrome adapter's font and looks
  bool IsNinePixel;   // nine-pixel cells made from an 8-pixel font (the adapter's font is nine wide itself)
  int CellWidth;      // pixels across a cell: 8 or 9
  int CellHeight;     // pixels down a cell: the face's, or the file's own glyphs' (1 to kMaxOwnGlyphHeight)
  int GlyphCount;     // 256, or 512 where attribute bit 3 picks the second set (a file's own font)
  bool IsIce;         // attribute bit 7 is a bright background; else it blinks
  bool HasOwnPalette;         // Palette is the file's own, not the VGA's
  pcscreen::Rgb Palette[16];  // by attribute colour: the file's own, or the VGA's (always the VGA's in monochrome)
};

// Decides the look of `canvas` for `request`: the font the option names or
// the file's (the adapter's in monochrome), nine-pixel cells where either
// says so, iCE where --ice or the file says so unless --blink (never in
// monochrome), the file's palette or the VGA's.
CanvasLook ResolveLook(const Canvas& canvas, const LookRequest& request);

// A colour's entry in the look's palette when it has one; a colour of the
// art's own (24-bit) has none.
constexpr uint8_t kOutsidePalette = 0xFF;

// One of a drawn cell's two colours: as RGB, and its palette entry (0-15)
// for a writer that draws with the palette (a PNG of sixteen colours, a
// page's classes, a terminal's sixteen colours), or kOutsidePalette.
struct CellColour {
  pcscreen::Rgb Rgb;
  uint8_t Index;
};

// A cell as its look draws it.
struct DrawnCell {
  int Glyph;  // the code, or 256 + code in the second set of a 512-glyph font
  CellColour Foreground;
  CellColour Background;
  bool IsUnderlined;  // the adapter's underline: the cell's bottom scan line in the foreground
  bool IsBlinking;    // bit 7 blinks here (not iCE): the foreground shows in one phase only
};

// The glyph that cell (code, attribute) shows: the code itself, or in a
// 512-glyph font the code in the second set when attribute bit 3 is set, as
// the VGA's character map select does in 512-character mode.
inline int FindGlyph(int glyphCount, uint8_t code, uint8_t attribute) {
  return glyphCount > 256 && (attribute & 0x08) != 0 ? 256 + code : code;
}

// Cell (code, attribute) under `look`: in colour, foreground on background
// with bit 7 as blink or, with iCE, as the background's bright bit; in
// monochrome, as the adapter shows it. A blinking cell shows only its
// background when not `isBlinkOn`.
DrawnCell DrawCell(const CanvasLook& look, uint8_t code, uint8_t attribute, bool isBlinkOn);

// Cell (column, row) of `canvas` under `look`, as DrawCell draws it. The
// one place a writer takes a canvas cell's colours: a cell that carries its
// own colours (24-bit, or one of xterm's 256) gives them here, as RGB with
// kOutsidePalette, and every writer then has them; in monochrome the
// adapter's looks stand, from the attribute.
DrawnCell DrawCanvasCell(const CanvasLook& look, const Canvas& canvas, int column, int row, bool isBlinkOn);

// Whether any cell of `canvas` has a colour of its own under `look`: a
// writer of sixteen colours cannot draw it exactly.
inline bool HasOwnColours(const Canvas& canvas, const CanvasLook& look) {
  return canvas.Reach != ColourReach::Palette && !look.IsMonochrome;
}

// Whether any cell of `canvas` blinks under `look`.
bool HasBlinkingCells(const Canvas& canvas, const CanvasLook& look);

}  // namespace art

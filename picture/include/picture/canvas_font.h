// The font a canvas is drawn in, and the glyph of each cell: the ROM font its
// face names (loaded once, then kept), nine-pixel cells made from an 8-pixel
// font as the VGA makes them, or the file's own glyphs. The PNG and HTML
// writers both draw with these, so they cannot disagree on a glyph.
#pragma once

#include <cstdint>

#include "art/canvas.h"
#include "picture/font_raster.h"

namespace picture {

// A font that an option names over the file's: a ROM face, 8 or 9 pixels wide.
struct FontChoice {
  art::FontFace Face;  // Vga, Ega or Cga
  bool IsNinePixel;
};

// Sets `font` to the cells the canvas's font gives: with `isMonochrome` the
// monochrome adapter's 9 x 14 font; else `choice`'s face when given, else the
// canvas's (its own glyphs for FontFace::Own), nine pixels wide when the
// canvas or the choice says so. ROM fonts come from `directory`. False with
// `problem` set when a font file cannot be used.
bool LoadCanvasFont(const art::Canvas& canvas, bool isMonochrome, const FontChoice* choice, const char* directory,
                    CellFont& font, authoring::Diagnostic& problem);

// Widens an 8-pixel font to nine pixels as the VGA draws 9-dot cells: the
// ninth column repeats the eighth for the line-drawing codes 0xC0-0xDF (in
// either set of a 512-glyph font) and is blank for every other code.
void WidenToNinePixels(CellFont& font);

// Copies a file's own glyphs (bit 7 of each byte the leftmost pixel) into `font`, 8 pixels wide.
void CopyOwnGlyphs(const art::CanvasFont& own, CellFont& font);

// The glyph that cell (code, attribute) shows: the code itself, or in a
// 512-glyph font the code in the second set when attribute bit 3 is set, as
// the VGA's character map select does in 512-character mode.
inline int FindGlyph(const CellFont& font, uint8_t code, uint8_t attribute) {
  return font.GlyphCount > 256 && (attribute & 0x08) != 0 ? 256 + code : code;
}

}  // namespace picture

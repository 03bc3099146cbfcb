// The font a look draws in, rasterised: the ROM font its face names (loaded
// once, then kept), nine-pixel cells made from an 8-pixel font as the VGA
// makes them, or the file's own glyphs. The PNG and HTML writers both draw
// with these, so they cannot disagree on a glyph.
#pragma once

#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "picture/font_raster.h"

namespace picture {

// The ROM font of fonts-pc that `look` is drawn in: the adapter's in
// monochrome, fonts-pc's own 9-dot VGA font for nine-pixel VGA cells, else
// the 8-pixel font of the look's face (the VGA's for a file's own glyphs,
// which have none).
CellFontName FindLookFont(const art::CanvasLook& look);

// Sets `font` to the cells `look`'s font gives: its ROM font from
// `directory`, or the canvas's own glyphs for FontFace::Own, nine pixels wide
// when the look says so. False with `problem` set when a font file cannot be used.
bool LoadLookFont(const art::CanvasLook& look, const art::Canvas& canvas, const char* directory, CellFont& font,
                  authoring::Diagnostic& problem);

// Widens an 8-pixel font to nine pixels as the VGA draws 9-dot cells: the
// ninth column repeats the eighth for the line-drawing codes 0xC0-0xDF (in
// either set of a 512-glyph font) and is blank for every other code.
void WidenToNinePixels(CellFont& font);

// Copies a file's own glyphs (bit 7 of each byte the leftmost pixel) into `font`, 8 pixels wide.
void CopyOwnGlyphs(const art::CanvasFont& own, CellFont& font);

}  // namespace picture

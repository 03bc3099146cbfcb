// The IBM PC's text-mode fonts as cell bitmaps: the TrueType conversions of
// the VGA, EGA, CGA and MDA ROM fonts (Debian's fonts-pc) rasterised in
// monochrome, one glyph for each of the 256 codes of code page 437. A cell
// font holds up to 512 glyphs of up to 32 rows, so that a file's own font
// (XBin) is drawn through the same type.
#pragma once

#include <cstdint>

#include "authoring/diagnostic.h"

namespace picture {

enum class CellFontName : uint8_t {
  Vga8,  // the VGA's 8 x 16 font
  Vga9,  // the VGA's 9 x 16 font: the ninth column repeats the eighth for 0xC0-0xDF
  Mda,   // the monochrome adapter's 9 x 14 font, with the same ninth-column rule
  Ega8,  // the EGA's 8 x 14 font
  Cga8,  // the CGA's 8 x 8 font, also the VGA's and EGA's for 50 and 43 rows
};

constexpr int kMaxGlyphWidth = 9;
constexpr int kMaxGlyphHeight = 32;  // the VGA's tallest character cell
constexpr int kMaxGlyphs = 512;      // two sets of 256, as the VGA's 512-character mode has

// Where the fonts-pc package puts its fonts.
constexpr char kPcFontDirectory[] = "/usr/share/fonts/pc";
constexpr char kFontPackage[] = "fonts-pc";  // the Debian package that puts them there

struct CellFont {
  int Width;       // pixels across a cell
  int Height;      // pixels down a cell
  int GlyphCount;  // 256, or 512 when attribute bit 3 picks the second set
  // Row y of glyph g: bit x set where the pixel x (0 = left) is lit.
  uint16_t Rows[kMaxGlyphs][kMaxGlyphHeight];
};

// A font's file, the FreeType pixel size that gives its ROM cell (the
// conversions put 100 font units in a pixel, and a browser draws them so at
// that CSS size), and the cell it must give.
struct FontFile {
  CellFontName Name;
  const char* File;
  int PixelSize;
  int Width;
  int Height;
};

// The file of font `name`: the one table of fonts-pc's files.
const FontFile& FindFontFile(CellFontName name);

// Rasterises font `name` from its file in `directory` at the pixel size that
// gives its ROM cell (16, or 8 for the CGA's) and checks that every glyph
// fits the font's cell. Returns false with `problem` set when the file is
// missing (naming the package), unreadable, of another cell size, or lacks
// a glyph (naming the code). Its text begins with the font file's path: the
// font is none of the files the user named, so `problem` has no file.
bool LoadCellFont(CellFontName name, const char* directory, CellFont& font, authoring::Diagnostic& problem);

// The font's file name, "Px_IBM_VGA8.ttf" and so on.
const char* FontFileName(CellFontName name);

// Whether pixel (x, y) of the glyph for `code` is lit.
inline bool IsGlyphPixel(const CellFont& font, uint8_t code, int x, int y) {
  return ((font.Rows[code][y] >> x) & 1) != 0;
}

}  // namespace picture

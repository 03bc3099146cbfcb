// Choosing and making the font a canvas is drawn in. Each ROM font is
// rasterised once per run and kept, so that a gallery of many pieces pays
// for FreeType once a face.
#include "picture/canvas_font.h"

#include <cstring>

namespace picture {
namespace {

constexpr int kRomFontCount = 5;  // the names of CellFontName

// The ROM fonts rasterised so far, by CellFontName.
CellFont RomFonts[kRomFontCount];
bool IsRomFontLoaded[kRomFontCount];
char RomFontDirectory[kRomFontCount][256];

// Loads ROM font `name` from `directory` into `font`, from the kept copy when
// it was loaded from there before.
bool LoadRomFont(CellFontName name, const char* directory, CellFont& font, authoring::Diagnostic& problem) {
  const int slot = static_cast<int>(name);
  const bool isKept = IsRomFontLoaded[slot] && std::strcmp(RomFontDirectory[slot], directory) == 0;
  if (!isKept) {
    IsRomFontLoaded[slot] = false;
    if (!LoadCellFont(name, directory, RomFonts[slot], problem)) return false;
    IsRomFontLoaded[slot] = std::strlen(directory) < sizeof RomFontDirectory[slot];
    if (IsRomFontLoaded[slot]) std::strcpy(RomFontDirectory[slot], directory);
  }
  std::memcpy(&font, &RomFonts[slot], sizeof font);
  return true;
}

// The 8-pixel ROM font of `face`.
CellFontName FindRomFont(art::FontFace face) {
  if (face == art::FontFace::Ega) return CellFontName::Ega8;
  if (face == art::FontFace::Cga) return CellFontName::Cga8;
  return CellFontName::Vga8;
}

}  // namespace

void WidenToNinePixels(CellFont& font) {
  if (font.Width != 8) return;
  font.Width = 9;
  for (int glyph = 0; glyph < font.GlyphCount; ++glyph) {
    const int code = glyph % 256;
    const bool isLineDrawing = code >= 0xC0 && code <= 0xDF;
    for (int y = 0; y < font.Height; ++y) {
      uint16_t& row = font.Rows[glyph][y];
      row = static_cast<uint16_t>(row & 0xFF);
      if (isLineDrawing && (row & 0x80) != 0) row = static_cast<uint16_t>(row | 0x100);
    }
  }
}

void CopyOwnGlyphs(const art::CanvasFont& own, CellFont& font) {
  font.Width = 8;
  font.Height = own.GlyphHeight < 1 ? 1 : (own.GlyphHeight > kMaxGlyphHeight ? kMaxGlyphHeight : own.GlyphHeight);
  font.GlyphCount = own.GlyphCount > 256 ? kMaxGlyphs : 256;
  for (int glyph = 0; glyph < kMaxGlyphs; ++glyph) {
    for (int y = 0; y < kMaxGlyphHeight; ++y) {
      uint16_t row = 0;
      if (glyph < font.GlyphCount && y < font.Height) {
        // The file's bit 7 is the leftmost pixel; the cell's bit 0 is.
        const uint8_t bits = own.Glyphs[glyph][y];
        for (int x = 0; x < 8; ++x) row = static_cast<uint16_t>(row | (((bits >> (7 - x)) & 1) << x));
      }
      font.Rows[glyph][y] = row;
    }
  }
}

bool LoadCanvasFont(const art::Canvas& canvas, bool isMonochrome, const FontChoice* choice, const char* directory,
                    CellFont& font, authoring::Diagnostic& problem) {
  if (isMonochrome) return LoadRomFont(CellFontName::Mda, directory, font, problem);
  const art::FontFace face = choice != nullptr ? choice->Face : canvas.Font.Face;
  const bool isNinePixel = choice != nullptr ? choice->IsNinePixel : canvas.Font.IsNinePixel;
  if (face == art::FontFace::Own) {
    CopyOwnGlyphs(canvas.Font, font);
  } else if (face == art::FontFace::Vga && isNinePixel) {
    // fonts-pc's own 9-dot VGA font, which has the rule built in.
    return LoadRomFont(CellFontName::Vga9, directory, font, problem);
  } else if (!LoadRomFont(FindRomFont(face), directory, font, problem)) {
    return false;
  }
  if (isNinePixel) WidenToNinePixels(font);
  return true;
}

}  // namespace picture

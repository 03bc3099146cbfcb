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

}  // namespace

CellFontName FindLookFont(const art::CanvasLook& look) {
  if (look.IsMonochrome) return CellFontName::Mda;
  if (look.Face == art::FontFace::Ega) return CellFontName::Ega8;
  if (look.Face == art::FontFace::Cga) return CellFontName::Cga8;
  // fonts-pc's own 9-dot VGA font, which has the rule built in.
  if (look.Face == art::FontFace::Vga && look.IsNinePixel) return CellFontName::Vga9;
  return CellFontName::Vga8;
}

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

bool LoadLookFont(const art::CanvasLook& look, const art::Canvas& canvas, const char* directory, CellFont& font,
                  authoring::Diagnostic& problem) {
  if (!look.IsMonochrome && look.Face == art::FontFace::Own) {
    CopyOwnGlyphs(canvas.Font, font);
  } else if (!LoadRomFont(FindLookFont(look), directory, font, problem)) {
    return false;
  }
  if (look.IsNinePixel) WidenToNinePixels(font);
  return true;
}

}  // namespace picture

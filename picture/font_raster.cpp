// Rasterising the PC fonts with FreeType: monochrome rendering at the pixel
// size of each font's ROM cell, each glyph placed on the font's baseline so that line-drawing glyphs
// meet their neighbours across cells.
#include "picture/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pcscreen/cp437.h"

namespace picture {
namespace {

constexpr FontFile kFontFiles[] = {
    {CellFontName::Vga8, "Px_IBM_VGA8.ttf", 16, 8, 16},  // VGA, 8 dots a character
    {CellFontName::Vga9, "Px_IBM_VGA9.ttf", 16, 9, 16},  // VGA, 9 dots a character
    {CellFontName::Mda, "Px_IBM_MDA.ttf", 16, 9, 14},    // monochrome adapter
    {CellFontName::Ega8, "Px_IBM_EGA8.ttf", 16, 8, 14},  // EGA, its em of 1600 units is 14 rows plus leading
    {CellFontName::Cga8, "Px_IBM_CGA.ttf", 8, 8, 8},     // CGA: an em of 800 units
};

}  // namespace

const FontFile& FindFontFile(CellFontName name) {
  for (const FontFile& file : kFontFiles) {
    if (file.Name == name) return file;
  }
  return kFontFiles[0];
}

namespace {

// Copies the rendered glyph bitmap into the cell rows of `code`, its top row
// `ascender` pixels above the baseline. Pixels outside the cell are dropped
// (the MDA conversion's 'Y' has a stray one above its top).
void CopyGlyphBitmap(const FT_GlyphSlot glyph, int ascender, const FontFile& file, uint16_t (&rows)[kMaxGlyphHeight]) {
  const FT_Bitmap& bitmap = glyph->bitmap;
  // A row holds its pixels in `pitch` bytes; a font whose bitmap says less
  // (or runs bottom up) is not read past its rows, it just draws nothing.
  if (bitmap.buffer == nullptr || bitmap.pitch < 0 || static_cast<unsigned int>(bitmap.pitch) < (bitmap.width + 7) / 8) {
    return;
  }
  for (unsigned int row = 0; row < bitmap.rows; ++row) {
    const int y = ascender - glyph->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= file.Height) continue;
    const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (unsigned int column = 0; column < bitmap.width; ++column) {
      const int x = glyph->bitmap_left + static_cast<int>(column);
      const bool isLit = (line[column / 8] & (0x80 >> (column % 8))) != 0;
      if (isLit && x >= 0 && x < file.Width) rows[y] = static_cast<uint16_t>(rows[y] | (1u << x));
    }
  }
}

// Rasterises all 256 glyphs of the open face into `font`; false with `problem` set.
bool RasteriseGlyphs(FT_Face face, const FontFile& file, const char* path, CellFont& font,
                     authoring::Diagnostic& problem) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(file.PixelSize)) != 0) {
    std::snprintf(problem.Text, sizeof problem.Text, "%s: cannot be set to pixel size %d", path, file.PixelSize);
    return false;
  }
  const FT_Size_Metrics& metrics = face->size->metrics;
  const int ascender = static_cast<int>(metrics.ascender >> 6);
  const int height = ascender - static_cast<int>(metrics.descender >> 6);
  const int width = static_cast<int>(metrics.max_advance >> 6);
  if (width != file.Width || height != file.Height) {
    std::snprintf(problem.Text, sizeof problem.Text, "%s: gives %d x %d cells, not %d x %d", path, width, height,
                  file.Width, file.Height);
    return false;
  }
  font.Width = file.Width;
  font.Height = file.Height;
  font.GlyphCount = 256;
  for (int code = 0; code < 256; ++code) {
    uint16_t (&rows)[kMaxGlyphHeight] = font.Rows[code];
    for (uint16_t& row : rows) row = 0;
    // 0x00 and 0xFF are blank on the display, whatever the font holds for their stand-ins.
    if (code == 0x00 || code == 0xFF) continue;
    const char32_t glyph = pcscreen::GlyphOf(static_cast<uint8_t>(code));
    const FT_UInt index = FT_Get_Char_Index(face, glyph);
    const bool isRendered = index != 0 &&
                            FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0 &&
                            face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!isRendered) {
      std::snprintf(problem.Text, sizeof problem.Text, "%s: no glyph for code 0x%02X (U+%04X)", path, code,
                    static_cast<unsigned int>(glyph));
      return false;
    }
    if ((face->glyph->advance.x >> 6) != file.Width) {
      std::snprintf(problem.Text, sizeof problem.Text, "%s: the glyph for code 0x%02X is %ld pixels wide, not %d",
                    path, code, static_cast<long>(face->glyph->advance.x >> 6), file.Width);
      return false;
    }
    CopyGlyphBitmap(face->glyph, ascender, file, rows);
  }
  return true;
}

}  // namespace

const char* FontFileName(CellFontName name) { return FindFontFile(name).File; }

bool LoadCellFont(CellFontName name, const char* directory, CellFont& font, authoring::Diagnostic& problem) {
  const FontFile& file = FindFontFile(name);
  char path[256];
  std::snprintf(path, sizeof path, "%s/%s", directory, file.File);
  if (access(path, R_OK) != 0) {
    std::snprintf(problem.Text, sizeof problem.Text, "%s: %s; the font comes with the Debian package %s", path,
                  std::strerror(errno), kFontPackage);
    return false;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::snprintf(problem.Text, sizeof problem.Text, "%s: FreeType does not start", path);
    return false;
  }
  FT_Face face = nullptr;
  bool isLoaded = false;
  if (FT_New_Face(library, path, 0, &face) != 0) {
    std::snprintf(problem.Text, sizeof problem.Text, "%s: not a font FreeType reads; reinstall the package %s",
                  path, kFontPackage);
  } else {
    isLoaded = RasteriseGlyphs(face, file, path, font, problem);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return isLoaded;
}

}  // namespace picture

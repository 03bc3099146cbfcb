// The PC fonts as rasterised from fonts-pc: cell sizes, glyphs that join
// across cells, the ninth-column rule of the 9-dot fonts, and the errors for
// a missing or broken font.
#include "picture/font_raster.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/authoring/authoring_test_util.h"

namespace {

using picture::CellFont;
using picture::CellFontName;
using authoring::Diagnostic;
using picture::IsGlyphPixel;
using authoring_test::TempFolder;

CellFont Font;

// Loads `name` from the installed package; fails the test when it cannot.
const CellFont& LoadInstalled(CellFontName name) {
  Diagnostic problem{};
  EXPECT_TRUE(picture::LoadCellFont(name, picture::kPcFontDirectory, Font, problem)) << problem.Text;
  return Font;
}

// Glyph rows of `code` as text, '#' for a lit pixel.
std::vector<std::string> GlyphRows(const CellFont& font, uint8_t code) {
  std::vector<std::string> rows;
  for (int y = 0; y < font.Height; ++y) {
    std::string row;
    for (int x = 0; x < font.Width; ++x) row += IsGlyphPixel(font, code, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct FontCase {
  CellFontName Name;
  const char* File;
  int Width;
  int Height;
};
constexpr FontCase kFonts[] = {
    {CellFontName::Vga8, "Px_IBM_VGA8.ttf", 8, 16},
    {CellFontName::Vga9, "Px_IBM_VGA9.ttf", 9, 16},
    {CellFontName::Mda, "Px_IBM_MDA.ttf", 9, 14},
    {CellFontName::Ega8, "Px_IBM_EGA8.ttf", 8, 14},
    {CellFontName::Cga8, "Px_IBM_CGA.ttf", 8, 8},
};

TEST(FontRaster, CellSizesAndLineDrawing) {
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.File);
    EXPECT_STREQ(picture::FontFileName(c.Name), c.File);
    const CellFont& font = LoadInstalled(c.Name);
    ASSERT_EQ(font.Width, c.Width);
    ASSERT_EQ(font.Height, c.Height);
    const std::string full(c.Width, '#');
    const std::string empty(c.Width, '.');
    // █ fills the cell; space, 0x00 and 0xFF are empty.
    EXPECT_EQ(GlyphRows(font, 0xDB), std::vector<std::string>(c.Height, full));
    for (uint8_t code : {0x20, 0x00, 0xFF}) EXPECT_EQ(GlyphRows(font, code), std::vector<std::string>(c.Height, empty));
    // ─ is one line from edge to edge, │ one column from top to bottom, and
    // ┼ crosses both where they are, so lines join across cells.
    int horizontalRow = -1;
    int verticalColumn = -1;
    for (int y = 0; y < c.Height; ++y) {
      if (GlyphRows(font, 0xC4)[y] == full) horizontalRow = y;
    }
    for (int x = 0; x < c.Width; ++x) {
      bool isColumn = true;
      for (int y = 0; y < c.Height; ++y) isColumn = isColumn && IsGlyphPixel(font, 0xB3, x, y);
      if (isColumn) verticalColumn = x;
    }
    ASSERT_GE(horizontalRow, 0);
    ASSERT_GE(verticalColumn, 0);
    EXPECT_EQ(GlyphRows(font, 0xC5)[horizontalRow], full);
    for (int y = 0; y < c.Height; ++y) EXPECT_TRUE(IsGlyphPixel(font, 0xC5, verticalColumn, y)) << y;
    // The upper half block ▀ and the lower ▄ split the cell between them in
    // whole rows (the VGA's split is 7 and 9, not 8 and 8).
    int upperRows = 0;
    for (int y = 0; y < c.Height; ++y) {
      const bool isUpper = GlyphRows(font, 0xDF)[y] == full;
      upperRows += isUpper ? 1 : 0;
      EXPECT_EQ(GlyphRows(font, 0xDF)[y], isUpper ? full : empty) << y;
      EXPECT_EQ(GlyphRows(font, 0xDC)[y], isUpper ? empty : full) << y;
      EXPECT_EQ(isUpper, y < upperRows) << y;
    }
    EXPECT_GE(upperRows, c.Height / 2 - 1);
    EXPECT_LE(upperRows, c.Height / 2);
  }
}

TEST(FontRaster, EveryCodeHasItsGlyph) {
  // Printable codes other than the space and the blanks draw something, and
  // distinct codes look distinct (no glyph fell back to a replacement).
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.File);
    const CellFont& font = LoadInstalled(c.Name);
    std::set<std::vector<std::string>> seen;
    for (int code = 1; code < 255; ++code) {
      if (code == 0x20) continue;
      const std::vector<std::string> rows = GlyphRows(font, static_cast<uint8_t>(code));
      EXPECT_NE(rows, std::vector<std::string>(c.Height, std::string(c.Width, '.'))) << code;
      seen.insert(rows);
    }
    EXPECT_GT(seen.size(), 240u);
  }
}

TEST(FontRaster, NinthColumnRepeatsTheEighthForLineDrawing) {
  // The 9-dot fonts of fonts-pc have the adapter's rule built in: for
  // 0xC0-0xDF the ninth column repeats the eighth, for every other code it
  // is blank.
  for (CellFontName name : {CellFontName::Vga9, CellFontName::Mda}) {
    SCOPED_TRACE(picture::FontFileName(name));
    const CellFont& font = LoadInstalled(name);
    int repeated = 0;
    for (int code = 0; code < 256; ++code) {
      const bool isLineDrawing = code >= 0xC0 && code <= 0xDF;
      for (int y = 0; y < font.Height; ++y) {
        const bool eighth = IsGlyphPixel(font, static_cast<uint8_t>(code), 7, y);
        const bool ninth = IsGlyphPixel(font, static_cast<uint8_t>(code), 8, y);
        EXPECT_EQ(ninth, isLineDrawing && eighth) << "code " << code << " row " << y;
        repeated += ninth ? 1 : 0;
      }
    }
    EXPECT_GT(repeated, 50);
  }
}

TEST(FontRaster, MissingOrBrokenFontsSayWhy) {
  TempFolder folder;
  Diagnostic problem{};
  EXPECT_FALSE(picture::LoadCellFont(CellFontName::Vga8, folder.Path.c_str(), Font, problem));
  EXPECT_EQ(std::string(problem.Text), folder / "Px_IBM_VGA8.ttf" +
                                              ": No such file or directory; the font comes with the Debian package "
                                              "fonts-pc");
  authoring_test::WriteText(folder / "Px_IBM_MDA.ttf", "not a font");
  EXPECT_FALSE(picture::LoadCellFont(CellFontName::Mda, folder.Path.c_str(), Font, problem));
  EXPECT_EQ(std::string(problem.Text),
            folder / "Px_IBM_MDA.ttf" + ": not a font FreeType reads; reinstall the package fonts-pc");
  // The EGA's font under the VGA's name: its cells are 14 pixels high.
  const std::string ega = authoring_test::ReadText(std::string(picture::kPcFontDirectory) + "/Px_IBM_EGA8.ttf");
  ASSERT_FALSE(ega.empty());
  authoring_test::WriteText(folder / "Px_IBM_VGA8.ttf", ega);
  EXPECT_FALSE(picture::LoadCellFont(CellFontName::Vga8, folder.Path.c_str(), Font, problem));
  EXPECT_EQ(std::string(problem.Text), folder / "Px_IBM_VGA8.ttf" + ": gives 8 x 14 cells, not 8 x 16");
}

}  // namespace

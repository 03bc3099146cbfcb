// Canvases made here by hand, drawn through the picture library into PNG
// files and decoded again: any width and height, a window of rows, each ROM
// face and nine-pixel cells, iCE, a file's own palette, a file's own font of
// 8 and 14 rows and of 512 glyphs, and the two blink phases of tall art.
#include <gtest/gtest.h>

#include <cstring>

#include "picture/canvas_font.h"
#include "picture/png_writer.h"
#include "picture/screen_pixels.h"
#include "tests/picture/png_test_util.h"

namespace {

using namespace authoring_test;

art::Canvas Canvas;  // 20 MB: static, as the header asks
picture::CellFont Font;
picture::CellFont RomFont;

constexpr Rgb kBlack = {0x00, 0x00, 0x00};
constexpr Rgb kGrey = {0xAA, 0xAA, 0xAA};
constexpr Rgb kYellow = {0xFF, 0xFF, 0x55};
constexpr Rgb kBrightWhite = {0xFF, 0xFF, 0xFF};

Rgb ToRgb(const pcscreen::Rgb& colour) { return {colour.Red, colour.Green, colour.Blue}; }

// Makes Canvas `width` x `height` cells of spaces in 0x07, in the VGA's font and colours.
void StartCanvas(int width, int height) {
  Canvas.Kind = art::FileKind::BinaryText;
  Canvas.Width = width;
  Canvas.Height = height;
  Canvas.IsIce = false;
  Canvas.HasOwnPalette = false;
  for (int colour = 0; colour < 16; ++colour) Canvas.Palette[colour] = pcscreen::kVgaColours[colour].Exact;
  Canvas.Font = {};
  Canvas.Font.Face = art::FontFace::Vga;
  Canvas.Font.GlyphHeight = 16;
  Canvas.Font.GlyphCount = 256;
  Canvas.Sauce = {};
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    Canvas.Cells[i * 2] = ' ';
    Canvas.Cells[i * 2 + 1] = 0x07;
  }
}

void SetCell(int column, int row, uint8_t code, uint8_t attribute) {
  const size_t at = (static_cast<size_t>(row) * Canvas.Width + column) * 2;
  Canvas.Cells[at] = code;
  Canvas.Cells[at + 1] = attribute;
}

// How a test draws Canvas.
struct DrawOptions {
  bool IsMonochrome = false;
  const art::FontChoice* Font = nullptr;
  bool IsIce = false;
  bool IsBlink = false;
  int FirstRow = 0;
  int RowCount = 0;  // 0: every row
  int FrameCount = 1;
  bool IsDosAspect = false;
  int Scale = 1;
};

// Draws Canvas as the png command does and returns the PNG's bytes.
Bytes DrawCanvas(const DrawOptions& options = {}) {
  const art::CanvasLook look = art::ResolveLook(Canvas, {.IsMonochrome = options.IsMonochrome,
                                                         .IsIceForced = options.IsIce,
                                                         .IsBlinkForced = options.IsBlink,
                                                         .Font = options.Font});
  authoring::Diagnostic fontProblem{};
  EXPECT_TRUE(picture::LoadLookFont(look, Canvas, picture::kPcFontDirectory, Font, fontProblem)) << fontProblem.Text;
  const picture::CanvasPicture picture = {&Canvas, &Font, look, options.FirstRow,
                                          options.RowCount > 0 ? options.RowCount : Canvas.Height,
                                          options.IsDosAspect};
  TempFolder folder;
  const std::string path = folder / "out.png";
  authoring::Diagnostic problem{};
  const picture::PngTextSet texts = {};
  EXPECT_TRUE(picture::WriteCanvasPng(path.c_str(), picture, texts, options.FrameCount, options.Scale, {16, 70},
                                      problem))
      << problem.Text;
  return ReadBytes(path);
}

// The cell's pixels as text rows, '#' where it is `lit`.
std::vector<std::string> CellRows(const Picture& picture, int column, int row, int width, int height, Rgb lit) {
  std::vector<std::string> rows;
  for (int y = row * height; y < (row + 1) * height; ++y) {
    std::string text;
    for (int x = column * width; x < (column + 1) * width; ++x) text += picture.At(x, y) == lit ? '#' : '.';
    rows.push_back(text);
  }
  return rows;
}

// Glyph `glyph` of `font` as text rows.
std::vector<std::string> GlyphRows(const picture::CellFont& font, int glyph) {
  std::vector<std::string> rows;
  for (int y = 0; y < font.Height; ++y) {
    std::string text;
    for (int x = 0; x < font.Width; ++x) text += ((font.Rows[glyph][y] >> x) & 1) != 0 ? '#' : '.';
    rows.push_back(text);
  }
  return rows;
}

TEST(CanvasPicture, TallAndWideArtWhole) {
  // 132 columns and 40 rows: more than a screen each way, every cell drawn.
  StartCanvas(132, 40);
  SetCell(0, 0, 0xDB, 0x0E);
  SetCell(131, 0, 0xDB, 0x0C);
  SetCell(0, 39, 0xDB, 0x0A);
  SetCell(131, 39, 0xDB, 0x09);
  SetCell(100, 30, 0xDB, 0x0F);
  const Picture picture = DecodePng(DrawCanvas());
  ASSERT_EQ(picture.Error, "");
  ASSERT_EQ(picture.Width, 132 * 8);
  ASSERT_EQ(picture.Height, 40 * 16);
  EXPECT_EQ(CountCellPixels(picture, 0, 0, 8, 16, kYellow), 128);
  EXPECT_EQ(CountCellPixels(picture, 131, 0, 8, 16, ToRgb(pcscreen::kVgaColours[12].Exact)), 128);
  EXPECT_EQ(CountCellPixels(picture, 0, 39, 8, 16, ToRgb(pcscreen::kVgaColours[10].Exact)), 128);
  EXPECT_EQ(CountCellPixels(picture, 131, 39, 8, 16, ToRgb(pcscreen::kVgaColours[9].Exact)), 128);
  EXPECT_EQ(CountCellPixels(picture, 100, 30, 8, 16, kBrightWhite), 128);
  EXPECT_EQ(CountCellPixels(picture, 99, 30, 8, 16, kBlack), 128);
}

TEST(CanvasPicture, WindowOfRows) {
  StartCanvas(80, 100);
  for (int row = 0; row < 100; ++row) SetCell(row % 80, row, 0xDB, static_cast<uint8_t>(1 + row % 15));
  const Picture window = DecodePng(DrawCanvas({.FirstRow = 37, .RowCount = 5}));
  ASSERT_EQ(window.Width, 640);
  ASSERT_EQ(window.Height, 5 * 16);
  for (int i = 0; i < 5; ++i) {
    const int row = 37 + i;
    SCOPED_TRACE(row);
    EXPECT_EQ(CountCellPixels(window, row % 80, i, 8, 16, ToRgb(pcscreen::kVgaColours[1 + row % 15].Exact)), 128);
  }
}

TEST(CanvasPicture, EachFaceItsCellAndGlyphs) {
  struct Case {
    art::FontFace Face;
    bool IsNinePixel;
    picture::CellFontName Rom;  // the ROM font whose glyphs the picture must show
    int Width;
    int Height;
    const char* What;
  };
  const Case cases[] = {
      {art::FontFace::Vga, false, picture::CellFontName::Vga8, 8, 16, "VGA 8 x 16"},
      {art::FontFace::Vga, true, picture::CellFontName::Vga9, 9, 16, "VGA 9 x 16"},
      {art::FontFace::Ega, false, picture::CellFontName::Ega8, 8, 14, "EGA 8 x 14"},
      {art::FontFace::Ega, true, picture::CellFontName::Ega8, 9, 14, "EGA in nine-pixel cells"},
      {art::FontFace::Cga, false, picture::CellFontName::Cga8, 8, 8, "CGA 8 x 8"},
      {art::FontFace::Cga, true, picture::CellFontName::Cga8, 9, 8, "CGA in nine-pixel cells"},
  };
  const uint8_t codes[] = {'A', 'g', 0xC4, 0xC5, 0xB3, 0xB2, 0xDB, 0xDF};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    authoring::Diagnostic problem{};
    ASSERT_TRUE(picture::LoadCellFont(c.Rom, picture::kPcFontDirectory, RomFont, problem)) << problem.Text;
    ASSERT_EQ(RomFont.Height, c.Height);
    // The canvas's own face, and the same face chosen over a VGA canvas, draw alike.
    StartCanvas(10, 3);
    for (size_t i = 0; i < std::size(codes); ++i) SetCell(static_cast<int>(i), 1, codes[i], 0x07);
    Canvas.Font.Face = c.Face;
    Canvas.Font.IsNinePixel = c.IsNinePixel;
    const Bytes own = DrawCanvas();
    Canvas.Font.Face = art::FontFace::Vga;
    Canvas.Font.IsNinePixel = false;
    const art::FontChoice choice = {c.Face, c.IsNinePixel};
    EXPECT_EQ(DrawCanvas({.Font = &choice}), own);
    const Picture picture = DecodePng(own);
    ASSERT_EQ(picture.Width, 10 * c.Width);
    ASSERT_EQ(picture.Height, 3 * c.Height);
    for (size_t i = 0; i < std::size(codes); ++i) {
      SCOPED_TRACE(static_cast<int>(codes[i]));
      std::vector<std::string> expected = GlyphRows(RomFont, codes[i]);
      if (c.Width == 9 && RomFont.Width == 8) {
        // The ninth column: the eighth again for 0xC0-0xDF, else blank.
        const bool isLineDrawing = codes[i] >= 0xC0 && codes[i] <= 0xDF;
        for (std::string& row : expected) row += isLineDrawing ? row[7] : '.';
      }
      EXPECT_EQ(CellRows(picture, static_cast<int>(i), 1, c.Width, c.Height, kGrey), expected);
    }
  }
}

TEST(CanvasPicture, IceFromTheCanvasAndBlinkOverIt) {
  StartCanvas(16, 1);
  for (int colour = 0; colour < 8; ++colour) {
    SetCell(colour, 0, ' ', static_cast<uint8_t>(0x80 | colour << 4));  // bit 7 set
    SetCell(8 + colour, 0, 0xDB, static_cast<uint8_t>(0x80 | 0x0E));   // a blinking foreground
  }
  Canvas.IsIce = true;
  const Picture ice = DecodePng(DrawCanvas());
  for (int colour = 0; colour < 8; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(CountCellPixels(ice, colour, 0, 8, 16, ToRgb(pcscreen::kVgaColours[colour + 8].Exact)), 128);
    EXPECT_EQ(CountCellPixels(ice, 8 + colour, 0, 8, 16, kYellow), 128);  // steady
  }
  // --blink wins: bit 7 blinks, the backgrounds are dark, the hidden phase hides the letters.
  const Bytes blinking = DrawCanvas({.IsBlink = true, .FrameCount = 2});
  const std::vector<PngChunk> chunks = ReadPngChunks(blinking);
  const Picture shown = DecodePng(ExtractApngFrame(chunks, 0));
  const Picture hidden = DecodePng(ExtractApngFrame(chunks, 1));
  for (int colour = 0; colour < 8; ++colour) {
    EXPECT_EQ(CountCellPixels(shown, colour, 0, 8, 16, ToRgb(pcscreen::kVgaColours[colour].Exact)), 128);
    EXPECT_EQ(CountCellPixels(shown, 8 + colour, 0, 8, 16, kYellow), 128);
    EXPECT_EQ(CountCellPixels(hidden, 8 + colour, 0, 8, 16, kBlack), 128);
  }
  // --ice over a canvas without it.
  Canvas.IsIce = false;
  EXPECT_EQ(DecodePng(DrawCanvas({.IsIce = true})).Pixels, ice.Pixels);
}

TEST(CanvasPicture, OwnPaletteInThePngAndItsPixels) {
  StartCanvas(16, 2);
  Canvas.HasOwnPalette = true;
  for (int colour = 0; colour < 16; ++colour) {
    // XBin's 6-bit values scaled to 8 as the reader gives them: distinct, none the VGA's.
    Canvas.Palette[colour] = {static_cast<uint8_t>(colour * 16 + 3), static_cast<uint8_t>(255 - colour * 9),
                              static_cast<uint8_t>(colour * 5 + 40)};
    SetCell(colour, 0, 0xDB, static_cast<uint8_t>(colour));
    if (colour < 8) SetCell(colour, 1, ' ', static_cast<uint8_t>(colour << 4));
  }
  const Bytes file = DrawCanvas();
  const Picture picture = DecodePng(file);
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(CountCellPixels(picture, colour, 0, 8, 16, ToRgb(Canvas.Palette[colour])), 128);
    if (colour < 8) {
      EXPECT_EQ(CountCellPixels(picture, colour, 1, 8, 16, ToRgb(Canvas.Palette[colour])), 128);
    }
  }
  int palettes = 0;
  for (const PngChunk& chunk : ReadPngChunks(file)) {
    if (chunk.Type != "PLTE") continue;
    ++palettes;
    ASSERT_EQ(chunk.Data.size(), 48u);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ((Rgb{chunk.Data[i * 3], chunk.Data[i * 3 + 1], chunk.Data[i * 3 + 2]}), ToRgb(Canvas.Palette[i]));
    }
  }
  EXPECT_EQ(palettes, 1);
  // The monochrome adapter keeps its own three levels.
  const Picture mono = DecodePng(DrawCanvas({.IsMonochrome = true}));
  EXPECT_EQ(CountCellPixels(mono, 7, 0, 9, 14, kGrey), 9 * 14);
}

// A glyph pattern that tells glyph `glyph` and row `y` apart: the file's byte, bit 7 leftmost.
uint8_t OwnGlyphByte(int glyph, int y) { return static_cast<uint8_t>((glyph * 7 + y * 13) ^ ((glyph >> 8) != 0 ? 0xA5 : 0)); }

// The row as the picture must show it: '#' for each set bit, from bit 7.
std::string OwnGlyphText(int glyph, int y) {
  std::string text;
  for (int x = 0; x < 8; ++x) text += ((OwnGlyphByte(glyph, y) >> (7 - x)) & 1) != 0 ? '#' : '.';
  return text;
}

TEST(CanvasPicture, OwnFontsOfAnyHeightAnd512Glyphs) {
  struct Case {
    int Height;
    int GlyphCount;
    bool IsNinePixel;
  };
  const Case cases[] = {{8, 256, false}, {14, 256, false}, {16, 512, false}, {1, 256, false}, {32, 512, false},
                        {14, 256, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.Height) + ", " + std::to_string(c.GlyphCount) + " glyphs" +
                 (c.IsNinePixel ? ", nine pixels" : ""));
    StartCanvas(4, 2);
    Canvas.Kind = art::FileKind::XBin;
    Canvas.Font.Face = art::FontFace::Own;
    Canvas.Font.IsNinePixel = c.IsNinePixel;
    Canvas.Font.GlyphHeight = c.Height;
    Canvas.Font.GlyphCount = c.GlyphCount;
    for (int glyph = 0; glyph < c.GlyphCount; ++glyph) {
      for (int y = 0; y < c.Height; ++y) Canvas.Font.Glyphs[glyph][y] = OwnGlyphByte(glyph, y);
    }
    SetCell(0, 0, 'A', 0x07);
    SetCell(1, 0, 'A', 0x0F);  // bit 3: the second set in a 512-glyph font
    SetCell(2, 1, 0xC4, 0x07);
    SetCell(3, 1, 0xC4, 0x0F);
    const int width = c.IsNinePixel ? 9 : 8;
    const Picture picture = DecodePng(DrawCanvas());
    ASSERT_EQ(picture.Error, "");
    ASSERT_EQ(picture.Width, 4 * width);
    ASSERT_EQ(picture.Height, 2 * c.Height);
    const auto expect = [&](int column, int row, int glyph, Rgb lit) {
      std::vector<std::string> rows;
      const int code = glyph % 256;
      for (int y = 0; y < c.Height; ++y) {
        std::string text = OwnGlyphText(glyph, y);
        if (c.IsNinePixel) text += code >= 0xC0 && code <= 0xDF ? text[7] : '.';
        rows.push_back(text);
      }
      EXPECT_EQ(CellRows(picture, column, row, width, c.Height, lit), rows) << "cell " << column << "," << row;
    };
    const bool isLarge = c.GlyphCount == 512;
    expect(0, 0, 'A', kGrey);
    // Bit 3 picks the glyph in a 512-glyph font, and stays the colour's
    // bright bit, as the VGA's attribute controller still sees it.
    expect(1, 0, isLarge ? 256 + 'A' : 'A', kBrightWhite);
    expect(2, 1, 0xC4, kGrey);
    expect(3, 1, isLarge ? 256 + 0xC4 : 0xC4, kBrightWhite);
  }
}

TEST(CanvasPicture, LargestCanvasesFit) {
  // 1000 columns in nine-pixel cells: 9000 pixels across.
  StartCanvas(1000, 2);
  SetCell(999, 1, 0xDB, 0x0E);
  const art::FontChoice nine = {art::FontFace::Vga, true};
  const Picture wide = DecodePng(DrawCanvas({.Font = &nine}));
  ASSERT_EQ(wide.Error, "");
  ASSERT_EQ(wide.Width, 9000);
  EXPECT_EQ(CountCellPixels(wide, 999, 1, 9, 16, kYellow), 9 * 16);
  // 4,096 columns in nine-pixel cells: 36,864 pixels across.
  StartCanvas(4096, 1);
  SetCell(4095, 0, 0xDB, 0x0E);
  const Picture widest = DecodePng(DrawCanvas({.Font = &nine}));
  ASSERT_EQ(widest.Error, "");
  ASSERT_EQ(widest.Width, 4096 * 9);
  EXPECT_EQ(CountCellPixels(widest, 4095, 0, 9, 16, kYellow), 9 * 16);
  // 10,000 rows: 160,000 pixels down.
  StartCanvas(1, 10000);
  SetCell(0, 9999, 0xDB, 0x0E);
  const Picture tall = DecodePng(DrawCanvas());
  ASSERT_EQ(tall.Error, "");
  ASSERT_EQ(tall.Height, 160000);
  EXPECT_EQ(CountCellPixels(tall, 0, 9999, 8, 16, kYellow), 128);
}

// The DOS aspect: a 4:3 monitor's 400 lines, 1.35 rows a pixel row with
// nine-pixel cells, 1.2 with eight; whole rows repeated in a fixed pattern.
TEST(CanvasPicture, DosAspectRepeatsWholeRows) {
  struct Case {
    const char* Name;
    bool IsNinePixel;
    int GlyphHeight;
    int Rows;
    int Scale;
    int Height;                  // of the picture written, scaled
    std::vector<int> GlyphRows;  // the glyph row each written row shows, from the top
  };
  const Case cases[] = {
      {"eight-pixel cells: one row in five twice", false, 5, 2, 1, 12, {0, 0, 1, 2, 3, 4, 0, 0, 1, 2, 3, 4}},
      {"nine-pixel cells: seven rows in twenty twice", true, 20, 1, 1, 27,
       {0, 0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14, 15, 16, 17, 17, 18, 19}},
      {"scaled after the stretch", false, 5, 1, 2, 12, {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
      {"a text screen of 400 lines, 640 wide", false, 16, 25, 1, 480, {}},
      {"a text screen of 400 lines, 720 wide", true, 16, 25, 1, 540, {}},
      {"rounded to a whole row", false, 1, 3, 1, 4, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StartCanvas(1, c.Rows);
    Canvas.Kind = art::FileKind::XBin;
    Canvas.Font.Face = art::FontFace::Own;
    Canvas.Font.IsNinePixel = c.IsNinePixel;
    Canvas.Font.GlyphHeight = c.GlyphHeight;
    // Each glyph row shows its number in binary, plus one, so that no row is blank.
    for (int y = 0; y < c.GlyphHeight; ++y) Canvas.Font.Glyphs[static_cast<int>('A')][y] = static_cast<uint8_t>(y + 1);
    for (int row = 0; row < c.Rows; ++row) SetCell(0, row, 'A', 0x0F);
    const Picture stretched = DecodePng(DrawCanvas({.IsDosAspect = true, .Scale = c.Scale}));
    ASSERT_EQ(stretched.Error, "");
    EXPECT_EQ(stretched.Width, (c.IsNinePixel ? 9 : 8) * c.Scale);
    EXPECT_EQ(stretched.Height, c.Height);
    for (size_t row = 0; row < c.GlyphRows.size(); ++row) {
      int bits = 0;
      for (int x = 0; x < 8; ++x) bits = bits << 1 | (stretched.At(x * c.Scale, static_cast<int>(row)) == kBrightWhite ? 1 : 0);
      EXPECT_EQ(bits - 1, c.GlyphRows[row]) << "written row " << row;
    }
    // Square pixels: no stretch.
    const Picture square = DecodePng(DrawCanvas({.Scale = c.Scale}));
    EXPECT_EQ(square.Height, c.Rows * c.GlyphHeight * c.Scale);
  }
}

// A cell of its own colours: exact in RGB rows, its attribute's entry (the nearest) in rows of palette entries.
TEST(CanvasPicture, OwnColoursExactInRgbNearestInPaletteRows) {
  StartCanvas(2, 1);
  SetCell(0, 0, 0xDB, 0x0C);  // the nearest of (250, 10, 10): bright red
  SetCell(1, 0, 0xDB, 0x07);
  Canvas.Reach = art::ColourReach::TrueColour;
  Canvas.OwnColours[0] = art::kOwnForeground;
  Canvas.OwnColours[1] = 0;
  Canvas.Colours[0] = {{250, 10, 10}, {0, 0, 0}};
  const art::CanvasLook look = art::ResolveLook(Canvas, {});
  authoring::Diagnostic problem{};
  ASSERT_TRUE(picture::LoadLookFont(look, Canvas, picture::kPcFontDirectory, Font, problem)) << problem.Text;
  const picture::CanvasPicture picture = {&Canvas, &Font, look, 0, 1, false};
  uint8_t rgb[16 * 3];
  picture::DrawRgbPixelRow(picture, true, 0, rgb);
  EXPECT_EQ(rgb[0], 250);
  EXPECT_EQ(rgb[1], 10);
  EXPECT_EQ(rgb[8 * 3], 0xAA);  // the second cell's grey
  uint8_t indices[16];
  picture::DrawPixelRow(picture, true, 0, indices);
  EXPECT_EQ(indices[0], 0x0C);
  EXPECT_EQ(indices[8], 0x07);
  Canvas.Reach = art::ColourReach::Palette;
}

TEST(CanvasPicture, GlyphLookupOf512GlyphFonts) {
  EXPECT_EQ(art::FindGlyph(256, 'A', 0x0F), 'A');
  EXPECT_EQ(art::FindGlyph(512, 'A', 0x07), 'A');
  EXPECT_EQ(art::FindGlyph(512, 'A', 0x08), 256 + 'A');
  EXPECT_EQ(art::FindGlyph(512, 0xFF, 0xF8), 511);
  EXPECT_EQ(art::FindGlyph(512, 0xFF, 0xF7), 255);
}

TEST(CanvasPicture, PackedRowsAreThePixelsTwoAByte) {
  // The PNG's rows are drawn packed; they must be DrawPixelRow's pixels, in
  // 8- and 9-pixel cells, an odd number of pixels across, any attribute.
  for (const art::FontChoice& choice : {art::FontChoice{art::FontFace::Ega, false},
                                            art::FontChoice{art::FontFace::Cga, true}}) {
    StartCanvas(7, 3);
    for (int i = 0; i < 21; ++i) SetCell(i % 7, i / 7, static_cast<uint8_t>(i * 47), static_cast<uint8_t>(i * 89));
    authoring::Diagnostic problem{};
    const art::CanvasLook look = art::ResolveLook(Canvas, {.Font = &choice});
    ASSERT_TRUE(picture::LoadLookFont(look, Canvas, picture::kPcFontDirectory, Font, problem));
    const picture::CanvasPicture picture = {&Canvas, &Font, look, 0, 3, false};
    std::vector<uint8_t> pixels(picture::PictureWidth(picture));
    std::vector<uint8_t> packed((pixels.size() + 1) / 2);
    for (bool isBlinkOn : {true, false}) {
      for (int y = 0; y < picture::PictureHeight(picture); ++y) {
        picture::DrawPixelRow(picture, isBlinkOn, y, pixels.data());
        picture::DrawPackedPixelRow(picture, isBlinkOn, y, packed.data());
        for (size_t x = 0; x < pixels.size(); ++x) {
          ASSERT_EQ(pixels[x], x % 2 == 0 ? packed[x / 2] >> 4 : packed[x / 2] & 0x0F) << "row " << y << " pixel " << x;
        }
      }
    }
  }
}

}  // namespace

// Any bytes read into a Canvas as canvas_fuzz reads them (the first byte
// picks the name and the window), then drawn as png and ansi draw them: the
// first, a middle and the last pixel rows in the canvas's own font (or a
// stand-in for a ROM face, which fuzzing does not load from files), 8 and 9
// pixels wide, and the first and last rows as terminal lines in its palette;
// and the first rows as sixel and kitty pictures, as view and ansi send them.
// Every pixel is a palette index, the packed rows are the pixels two a byte,
// a terminal line holds no control byte but its final line feed, and the
// sixel and kitty bytes read back (tests/support/graphics_reader.h) into the
// pixels drawn, or are refused only where the picture is too wide for them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "art/canvas.h"
#include "fuzz/fuzz_canvas_input.h"
#include "picture/canvas_font.h"
#include "picture/screen_pixels.h"
#include "terminal/pixel_image.h"
#include "terminal/renderer.h"
#include "tests/support/graphics_reader.h"

namespace {

art::Canvas Canvas;  // 20 MB: static
art::LoadReport Report;
picture::CellFont Font;
uint8_t Pixels[picture::kMaxPictureWidth];
uint8_t Packed[picture::kMaxPictureWidth / 2 + 1];
uint8_t RgbPixels[picture::kMaxPictureWidth * 3];
char Line[art::kMaxColumns * terminal::kPictureRowCellBytes + 16];
char Graphics[8 * 1024 * 1024];
const picture::CanvasPicture* Drawn;  // what the encoders' row source draws

// A stand-in for a ROM font: a pattern per code, the canvas's glyph height.
void MakeStandInFont() {
  Font.Width = 8;
  Font.Height = Canvas.Font.Face == art::FontFace::Cga ? 8 : (Canvas.Font.Face == art::FontFace::Ega ? 14 : 16);
  Font.GlyphCount = 256;
  for (int glyph = 0; glyph < picture::kMaxGlyphs; ++glyph) {
    for (int y = 0; y < picture::kMaxGlyphHeight; ++y) Font.Rows[glyph][y] = static_cast<uint16_t>((glyph * 31 + y) & 0xFF);
  }
}

// Draws pixel row `y` of a picture of the art's own colours as RGB: each
// pixel is its cell's foreground or background as the look draws the cell.
void CheckRgbPixelRow(const picture::CanvasPicture& picture, bool isBlinkOn, int y) {
  picture::DrawRgbPixelRow(picture, isBlinkOn, y, RgbPixels);
  const int row = picture.FirstRow + y / picture.Font->Height;
  for (int column = 0; column < Canvas.Width; ++column) {
    const art::DrawnCell cell = art::DrawCanvasCell(picture.Look, Canvas, column, row, isBlinkOn);
    for (int x = 0; x < picture.Font->Width; ++x) {
      const uint8_t* pixel = RgbPixels + (column * picture.Font->Width + x) * 3;
      const auto isColour = [pixel](const pcscreen::Rgb& colour) {
        return pixel[0] == colour.Red && pixel[1] == colour.Green && pixel[2] == colour.Blue;
      };
      if (!isColour(cell.Foreground.Rgb) && !isColour(cell.Background.Rgb)) std::abort();
    }
  }
}

// Draws pixel row `y` both ways and checks them against each other.
void CheckPixelRow(const picture::CanvasPicture& picture, bool isBlinkOn, int y) {
  if (art::HasOwnColours(Canvas, picture.Look)) CheckRgbPixelRow(picture, isBlinkOn, y);
  picture::DrawPixelRow(picture, isBlinkOn, y, Pixels);
  picture::DrawPackedPixelRow(picture, isBlinkOn, y, Packed);
  const int width = picture::PictureWidth(picture);
  for (int x = 0; x < width; ++x) {
    if (Pixels[x] > 15) std::abort();
    const int packed = x % 2 == 0 ? Packed[x / 2] >> 4 : Packed[x / 2] & 0x0F;
    if (packed != Pixels[x]) std::abort();
  }
}

void CheckPicture(bool isIce, bool isBlinkOn) {
  const art::CanvasLook look = art::ResolveLook(Canvas, {.IsIceForced = isIce, .IsBlinkForced = !isIce});
  const picture::CanvasPicture picture = {&Canvas, &Font, look, 0, Canvas.Height, false};
  const int height = picture::PictureHeight(picture);
  CheckPixelRow(picture, isBlinkOn, 0);
  CheckPixelRow(picture, isBlinkOn, height / 2);
  CheckPixelRow(picture, isBlinkOn, height - 1);
}

// Renders canvas row `row` as a terminal line and checks that no byte of the file went out as a control.
void CheckTerminalLine(int row, terminal::ColourDepth depth, bool isIce) {
  const uint8_t* cells = Canvas.Cells + static_cast<size_t>(row) * Canvas.Width * 2;
  const pcscreen::Rgb* palette = Canvas.HasOwnPalette ? Canvas.Palette : nullptr;
  const size_t length = terminal::RenderPictureRow(cells, Canvas.Width, depth, isIce, palette, row == 0, Line, sizeof Line);
  if (length == 0 || Line[length - 1] != '\n') std::abort();
  for (size_t i = 0; i + 1 < length; ++i) {
    const auto byte = static_cast<uint8_t>(Line[i]);
    if ((byte < 0x20 && byte != 0x1B) || byte == 0x7F) std::abort();
  }
}

void DrawGraphicsRow(const void* /*context*/, int y, uint8_t* indices) { picture::DrawPixelRow(*Drawn, true, y, indices); }

// Sends the first rows (at most two) at `scale` as sixel and as kitty, and
// reads each back into the pixels drawn.
void CheckGraphics(int scale) {
  const art::CanvasLook look = art::ResolveLook(Canvas, {});
  // view and ansi keep art with colours of their own as cells: the pictures hold sixteen colours.
  if (art::HasOwnColours(Canvas, look)) return;
  const picture::CanvasPicture picture = {&Canvas, &Font, look, 0, Canvas.Height < 2 ? Canvas.Height : 2, false};
  Drawn = &picture;
  const terminal::PixelImage image = {picture::PictureWidth(picture), picture::PictureHeight(picture), scale,
                                      picture.Look.Palette, 16, DrawGraphicsRow, nullptr};
  const bool isSendable = image.Width * scale <= terminal::kMaxImageWidth;
  terminal::ByteSink sixel = {Graphics, sizeof Graphics, 0, false};
  if (terminal::AppendSixelImage(image, sixel) != isSendable) std::abort();
  terminal::ByteSink kitty = {Graphics + sixel.Count, sizeof Graphics - sixel.Count, 0, false};
  if (terminal::AppendKittyImage(image, {1, 0, 0, false}, kitty) != isSendable) std::abort();
  if (!isSendable) return;
  const auto sixelPicture = graphics_reader::ReadSixel(std::string_view(Graphics, sixel.Count));
  const auto kittyPicture = graphics_reader::ReadKitty(std::string_view(Graphics + sixel.Count, kitty.Count));
  if (!sixelPicture.IsValid || !kittyPicture.IsValid) std::abort();
  const int width = image.Width * scale;
  if (sixelPicture.Width != width || kittyPicture.Width != width) std::abort();
  for (int y = 0; y < image.Height * scale; ++y) {
    if (y % scale == 0) picture::DrawPixelRow(picture, true, y / scale, Pixels);
    for (int x = 0; x < width; ++x) {
      const int index = Pixels[x / scale];
      if (sixelPicture.Pixels[static_cast<size_t>(y) * width + x] != index) std::abort();
      const pcscreen::Rgb& colour = picture.Look.Palette[index & 0x0F];
      const uint8_t* rgb = &kittyPicture.Rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (rgb[0] != colour.Red || rgb[1] != colour.Green || rgb[2] != colour.Blue) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  if (!fuzzing::ReadFuzzCanvas(data, size, Canvas, Report)) return 0;
  if (Canvas.Font.Face == art::FontFace::Own) {
    picture::CopyOwnGlyphs(Canvas.Font, Font);
  } else {
    MakeStandInFont();
  }
  const bool isIce = (choice & 0x40) != 0;
  CheckPicture(isIce, true);
  CheckPicture(isIce, false);
  picture::WidenToNinePixels(Font);
  CheckPicture(isIce, (choice & 0x80) != 0);
  const terminal::ColourDepth depth = (choice & 0x20) != 0 ? terminal::ColourDepth::TrueColour
                                                           : terminal::ColourDepth::Colour256;
  CheckTerminalLine(0, depth, isIce);
  CheckTerminalLine(Canvas.Height - 1, depth, isIce);
  CheckGraphics((choice & 0x10) != 0 ? 2 : 1);
  return 0;
}

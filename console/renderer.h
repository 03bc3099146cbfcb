// Turns the 80 x 25 cell store into terminal bytes: code page 437 glyphs in
// UTF-8, the VGA palette at the terminal's colour depth, and only the cells
// that changed since the last frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace renderer {

enum class ColourDepth : uint8_t {
  Monochrome,  // plain, bold, reverse, underline, blink; no colours
  Ansi16,      // the 16 ANSI colours
  Colour256,   // nearest of the xterm 256-colour cube and grey ramp
  TrueColour,  // exact 24-bit VGA palette
};

// Room for a frame in which every cell changes colour: no frame is larger.
constexpr size_t kFrameCapacity = 96 * 1024;

// Forgets what the terminal shows, so the next frame is sent whole and begins
// by clearing the terminal; the depth and the terminal's size take effect.
void ResetRenderer(ColourDepth depth, int terminalColumns, int terminalRows);

// Bytes that bring the terminal from the last frame rendered to `cells`
// (4000 bytes, character then attribute) with the cursor at 0-based
// `cursorColumn`, `cursorRow`. Returns the number written to `out` (0 when
// nothing changed). Cells beyond the terminal's size are not sent; no byte
// of `cells` ever goes out as a control byte.
size_t RenderFrame(const uint8_t* cells, int cursorColumn, int cursorRow, char* out, size_t capacity);

// Bytes that leave the terminal tidy at exit: attributes reset, cursor visible,
// on the line below the screen (or the terminal's last line).
size_t RenderExit(char* out, size_t capacity);

// Writes `cells` as one standalone picture (scrtool ansi): every row in full,
// colours as `depth` gives them, a reset and line break after each row.
size_t RenderPicture(const uint8_t* cells, ColourDepth depth, char* out, size_t capacity);

}  // namespace renderer

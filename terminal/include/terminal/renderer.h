// Turns the 80 x 25 cell store into terminal bytes: code page 437 glyphs in
// UTF-8, the VGA palette at the terminal's colour depth, and only the cells
// that changed since the last frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pcscreen/pc_display.h"

namespace terminal {

enum class ColourDepth : uint8_t {
  Monochrome,  // plain, bold, reverse, underline, blink; no colours
  Ansi16,      // the 16 ANSI colours
  Colour256,   // nearest of the xterm 256-colour cube and grey ramp
  TrueColour,  // exact 24-bit VGA palette
};

// Sequences beyond cursor moves and SGR that the terminal carries out, as
// its terminfo entry says (without them a frame keeps to glyphs, moves and
// SGR), and what it makes of SGR where that is known to differ.
struct TerminalFeatures {
  bool HasRepeat;  // REP, CSI n b: the glyph just written, n times more (terminfo rep)
  bool HasErase;   // ECH, CSI n X, in the current background (terminfo ech and bce)
  // SGR 5 over a 40-47 background shows that background bright and nothing
  // blinks (rxvt): at 16 colours blinking cells go out steady in their colours.
  // False unless named, so that a terminal given as {repeat, erase} has none of it.
  bool IsBlinkBrightBackground = false;
};

// Sixteen colours in attribute order that stand in for the VGA's (an XBin's
// own palette): exact at 24-bit colour, the nearest entries at 256 colours.
// At 16 colours and in monochrome a colour is its attribute colour still.
struct PenPalette {
  pcscreen::Rgb Exact[16];
  uint8_t Xterm256[16];
};

// The pen palette of `colours` (16 in attribute order), with the nearest
// entries of FindNearestXterm256.
PenPalette MakePenPalette(const pcscreen::Rgb* colours);

// Room for a frame in which every cell changes colour: no frame is larger.
// With less room a frame that does not fit gives 0 bytes, and the next one
// clears the terminal and draws it whole.
constexpr size_t kFrameCapacity = 96 * 1024;

// Forgets what the terminal shows, so the next frame is sent whole and begins
// by clearing the terminal; the depth, the terminal's size and its features
// take effect.
void ResetRenderer(ColourDepth depth, int terminalColumns, int terminalRows, TerminalFeatures features = {});

// Bytes that bring the terminal from the last frame rendered to `cells`
// (pcscreen::kScreenBytes, character then attribute) with the cursor at 0-based
// `cursorColumn`, `cursorRow`. Returns the number written to `out` (0 when
// nothing changed). Cells beyond the terminal's size are not sent; no byte
// of `cells` ever goes out as a control byte. The cursor is hidden while the
// frame draws and shown at the end, unless it lies outside the terminal.
// A whole frame also sets the cursor's shape to the PC's blinking underline.
size_t RenderFrame(const uint8_t* cells, int cursorColumn, int cursorRow, char* out, size_t capacity);

// The terminal's reset: plain attributes, and the cursor shown in the
// terminal's own shape. Every way out sends it: RenderExit, and the host's
// signal handlers, which is why it is a plain array that they can write as it is.
constexpr char kResetBytes[] = "\x1b[0m\x1b[?25h\x1b[0 q";

// Bytes that leave the terminal tidy at exit: kResetBytes, then the cursor
// at column 1 of row 26 when the terminal has more than 25 rows; else on its
// last row followed by CR LF, so the picture scrolls up by one and the shell's
// prompt does not overwrite its bottom row. The next frame redraws whole.
size_t RenderExit(char* out, size_t capacity);

// Writes `cells` as one standalone picture (scrtool ansi): every row in full,
// colours as `depth` gives them, a reset and line break after each row.
size_t RenderPicture(const uint8_t* cells, ColourDepth depth, char* out, size_t capacity);

// RenderPicture, and with `isIce` attribute bit 7 drawn as the bright
// background of iCE colours (SGR 100-107 at 16 colours) instead of blink.
size_t RenderIcePicture(const uint8_t* cells, ColourDepth depth, bool isIce, char* out, size_t capacity);

// Room for one row of RenderPictureRow, per cell: the longest change of
// colours, a blink apart, and a glyph.
constexpr size_t kPictureRowCellBytes = 64;

// Writes one row of `width` cells (character then attribute) as a line of a
// standalone picture, as RenderIcePicture writes each of its rows: from a pen
// not known for `isFirstRow`, else from the reset that ends every row, with a
// reset and a line break at the end. With `palette` (16
// colours in attribute order) the colours at 24-bit are the palette's own,
// at 256 colours its nearest entries; other depths, or a null `palette`,
// give the VGA's colours. Returns the bytes written, 0 when they do not fit.
size_t RenderPictureRow(const uint8_t* cells, int width, ColourDepth depth, bool isIce, const pcscreen::Rgb* palette,
                        bool isFirstRow, char* out, size_t capacity);

// The xterm 256-colour entry nearest to `colour` from the fixed part of the
// palette (the cube and the greys, 16-255; 0-15 follow the terminal's theme).
int FindNearestXterm256(const pcscreen::Rgb& colour);

}  // namespace terminal

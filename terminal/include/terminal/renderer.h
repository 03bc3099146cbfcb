// Turns cells into terminal bytes: code page 437 glyphs in UTF-8, the VGA
// palette (or a file's own) at the terminal's colour depth, and only the
// cells that changed since the last frame. One renderer draws the console's
// 80 x 25 screen and the pager's frames of any size.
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
// TerminalFeatures::CursorStyle when the terminal's own style is not known.
constexpr int kNoCursorStyle = -1;
// The highest style DECSCUSR defines (6: a steady bar).
constexpr int kMaxCursorStyle = 6;

struct TerminalFeatures {
  bool HasRepeat;  // REP, CSI n b: the glyph just written, n times more (terminfo rep)
  bool HasErase;   // ECH, CSI n X, in the current background (terminfo ech and bce)
  // SGR 5 over a 40-47 background shows that background bright and nothing
  // blinks (rxvt): at 16 colours blinking cells go out steady in their colours.
  // False unless named, so that a terminal given as {repeat, erase} has none of it.
  bool IsBlinkBrightBackground = false;
  // The cursor style (DECSCUSR, CSI n SP q) that gives the terminal its own
  // cursor back: terminfo's Se, or the style the terminal reported. Only
  // where it is known does a program change the style, so that a user's
  // cursor never comes back in a style the user did not have.
  int CursorStyle = kNoCursorStyle;
};

// How a terminal scrolls a band of rows, as its terminfo entry says.
struct ScrollFeatures {
  bool HasScrollRegion;  // csr: CSI top;bottom r
  bool HasScrollCount;   // indn and rin: CSI n S and CSI n T
  bool HasIndex;         // ind and ri: ESC D and ESC M, a row at a time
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

// Room for a screen frame in which every cell changes colour: no frame of
// the 80 x 25 screen is larger. With less room a frame that does not fit
// gives 0 bytes, and the next one clears the terminal and draws it whole.
constexpr size_t kFrameCapacity = 96 * 1024;

// The largest grid of cells drawn; a larger terminal shows it in its top-left corner.
constexpr int kMaxGridColumns = 512;
constexpr int kMaxGridRows = 256;

// Room for a frame of the largest grid in which every cell changes colour.
constexpr size_t kGridFrameCapacity = static_cast<size_t>(kMaxGridColumns) * kMaxGridRows * 44 + 64 * 1024;

// The colours of its own of each cell of a row or a grid (a piece's 24-bit
// or 256 colours): Flags[i] says which of cell i's two are Foregrounds[i]
// and Backgrounds[i]; null Flags where no cell has any.
constexpr uint8_t kOwnForegroundFlag = 0x01;
constexpr uint8_t kOwnBackgroundFlag = 0x02;
struct OwnCellColours {
  const uint8_t* Flags = nullptr;
  const pcscreen::Rgb* Foregrounds = nullptr;
  const pcscreen::Rgb* Backgrounds = nullptr;
};

// A grid of cells to draw: Columns x Rows cells row by row, character then
// attribute, in the colours it names. Cells with colours of their own (Own,
// laid out as Cells) show them by value at 24-bit colour and as the nearest
// xterm entries at 256 colours; at 16 colours and in monochrome they show
// their attributes, their nearest.
struct GridFrame {
  const uint8_t* Cells;
  int Columns;
  int Rows;
  bool IsIce;                 // attribute bit 7 is a bright background, not blink
  const PenPalette* Palette;  // the colours, or null for the VGA's
  OwnCellColours Own = {};
};

// Rows Top to Bottom (0-based, inclusive) now show what they showed
// Amount rows further down (Amount > 0: the picture moved up) or up (< 0).
struct GridScroll {
  int Top;
  int Bottom;
  int Amount;
};

// Forgets what the terminal shows, so the next frame is sent whole and begins
// by clearing the terminal; the depth, the terminal's size, its features and
// its scroll take effect.
void ResetRenderer(ColourDepth depth, int terminalColumns, int terminalRows, TerminalFeatures features = {},
                   ScrollFeatures scroll = {false, false, false});

// Bytes that bring the terminal from the last frame rendered to the 80 x 25
// screen `cells` (pcscreen::kScreenBytes, character then attribute) with the
// cursor at 0-based `cursorColumn`, `cursorRow`: RenderGrid of the screen,
// with the cursor shown at the end unless it lies outside the terminal. A
// whole frame also sets the cursor's shape to the PC's blinking underline,
// where the terminal's own style is known (TerminalFeatures::CursorStyle).
size_t RenderFrame(const uint8_t* cells, int cursorColumn, int cursorRow, char* out, size_t capacity);

// Bytes that bring the terminal from the last frame rendered to `frame`.
// Returns the number written to `out` (0 when nothing changed, or when
// `capacity` is too small: then the next frame draws whole). Cells beyond
// the terminal's size are not sent; no byte of a cell ever goes out as a
// control byte. A frame of another size or in other colours (palette,
// iCE) than the last is drawn whole. With `scroll`, the terminal's own
// scroll of the band is tried too, and the shorter of the two ways is sent.
// The cursor stays hidden.
size_t RenderGrid(const GridFrame& frame, const GridScroll* scroll, char* out, size_t capacity);

// The terminal's reset: plain attributes, and the cursor shown. Every way
// out sends it: RenderExit, and the host's signal handlers, which is why it
// is a plain array that they can write as it is. The cursor's style is given
// back apart (AppendCursorStyleReset), where it was changed.
constexpr char kResetBytes[] = "\x1b[0m\x1b[?25h";

// Room for the sequence that gives the cursor style back.
constexpr size_t kCursorStyleResetRoom = 8;

// Writes to `out` the sequence that gives the terminal back cursor style
// `style` (a TerminalFeatures::CursorStyle); nothing for kNoCursorStyle.
// Returns its length.
size_t MakeCursorStyleReset(int style, char* out);

// Bytes that leave the terminal tidy at exit: kResetBytes and the cursor's
// own style where the frames changed it, then the cursor at column 1 of row
// 26 when the terminal has more than 25 rows; else on its last row followed
// by CR LF, so the picture scrolls up by one and the shell's prompt does not
// overwrite its bottom row. The next frame redraws whole.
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

// RenderPictureRow, where cells with colours of their own show them: by
// value at 24-bit colour, the nearest xterm entries at 256 colours; at 16
// colours and in monochrome, the cells' attributes (their nearest) as before.
size_t RenderOwnColourPictureRow(const uint8_t* cells, const OwnCellColours& own, int width, ColourDepth depth,
                                 bool isIce, const pcscreen::Rgb* palette, bool isFirstRow, char* out,
                                 size_t capacity);

// The xterm 256-colour entry nearest to `colour` from the fixed part of the
// palette (the cube and the greys, 16-255; 0-15 follow the terminal's theme).
int FindNearestXterm256(const pcscreen::Rgb& colour);

}  // namespace terminal

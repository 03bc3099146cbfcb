// What the renderer's files share: the terminal as the renderer knows it, the
// pieces a frame is made of, and the steps that more than one file takes.
// Private to terminal/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pcscreen/cell_store.h"
#include "pcscreen/cp437.h"
#include "pcscreen/pc_display.h"
#include "terminal/byte_sink.h"
#include "terminal/renderer.h"

namespace terminal {

using pcscreen::kScreenColumns;
using pcscreen::kScreenRows;

// The styles a monochrome terminal has; a cell's look in that depth is a set of them.
constexpr int kStyleBold = 1;
constexpr int kStyleUnderline = 2;
constexpr int kStyleReverse = 4;
constexpr int kStyleBlink = 8;

// Pen values that are not a look: the terminal's pen is not known, or it is
// the terminal's own default (after SGR 0), which in colour is no colour of ours.
constexpr int kPenUnknown = -1;
constexpr int kPenDefault = -2;
// The pen is colours of a cell's own (TerminalView::OwnPen), which no attribute look has.
constexpr int kPenOwn = -3;

// A colour as the pen sets it at each depth. Every SGR colour goes out from
// one of these, so a colour that is no attribute colour (a value of the
// art's own) needs only its own PenColour to reach every frame and picture.
struct PenColour {
  int Ansi;             // 0-15, the ANSI colour at 16 colours
  int Xterm256;         // the xterm 256-colour entry
  pcscreen::Rgb Exact;  // the 24-bit value
};

// The colours and the blink a pen writes with, at 256 and 24-bit colour.
struct PenColours {
  PenColour Foreground;
  PenColour Background;
  bool IsBlinking;
};

constexpr int kUnknownPosition = -1;

// A frame that changes at least this many cells is wrapped in synchronized
// output, so a new picture does not appear half drawn; smaller updates skip
// the 16 bytes it costs.
constexpr int kSynchronizedCellCount = 500;
constexpr char kBeginSynchronized[] = "\x1b[?2026h";
constexpr char kEndSynchronized[] = "\x1b[?2026l";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
// The cursor's shape (DECSCUSR) while a program runs: the PC's blinking
// underline; RenderExit gives the terminal its own shape back at the end.
constexpr char kUnderlineCursor[] = "\x1b[3 q";
constexpr char kClearTerminal[] = "\x1b[m\x1b[2J\x1b[H";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kResetApart[] = "\x1b[m";
// The reset is these two.
static_assert(std::string_view(kResetBytes) == std::string_view("\x1b[0m\x1b[?25h"),
              "kResetBytes resets the attributes and shows the cursor");

// The longest pieces a frame is made of, to bound a frame's size. A pen
// change is never longer than the look drawn whole after a reset, which at
// 24-bit colour has the reset and the blink in SGRs of their own.
constexpr size_t kLongestSgr = sizeof "\x1b[m\x1b[38;2;255;255;255;48;2;255;255;255m\x1b[5m" - 1;
constexpr size_t kLongestGlyph = 3;
constexpr size_t kLongestMove = sizeof "\x1b[25;80H" - 1;
// A move inside a row skips at least one unchanged cell, which costs less
// than a changed one, so a row is at most one move plus 80 changed cells.
// A repeat or an erase is chosen only where it, with the move after an
// erase, costs less than the glyphs it stands for.
constexpr size_t kLongestFrame = sizeof kBeginSynchronized + sizeof kHideCursor + sizeof kClearTerminal +
                                 sizeof kUnderlineCursor +
                                 kScreenRows * (kLongestMove + kScreenColumns * (kLongestSgr + kLongestGlyph)) +
                                 kLongestMove + sizeof kShowCursor + sizeof kEndSynchronized;
static_assert(kLongestFrame <= kFrameCapacity, "a frame must fit in kFrameCapacity");

constexpr int kMaxGridCells = kMaxGridColumns * kMaxGridRows;

// What the renderer knows of the terminal.
struct TerminalView {
  ColourDepth Depth;
  TerminalFeatures Features;
  ScrollFeatures Scroll;
  int Columns;  // the terminal's size
  int Rows;
  int ShownColumns;  // the size of the grid last drawn, which Shown is laid out in
  int ShownRows;
  bool IsShownValid;  // false: the next frame clears the terminal and draws it whole
  bool IsIce;         // the colours the cells were drawn in: iCE, and a palette of their own or none
  bool HasPalette;
  PenPalette Palette;
  int Pen;            // the look the terminal writes with, or kPenUnknown / kPenDefault / kPenOwn
  PenColours OwnPen;  // with kPenOwn, the pen's colours
  int CursorColumn;   // where the terminal's cursor is, or kUnknownPosition
  int CursorRow;
  bool IsCursorShown;  // what the last frame did with the cursor
  int ShownCursorColumn;
  int ShownCursorRow;
};

// The cells the terminal shows, where it shows them, laid out as the grid
// last drawn (View.ShownColumns a row).
struct ShownCells {
  uint8_t Cells[kMaxGridCells * 2];
  bool IsKnown[kMaxGridCells];  // false: the cell must be drawn (cleared, scrolled in, written over)
  // The colours of its own that a known cell shows, as OwnCellColours has
  // them: Flags 0 where it shows its attribute's.
  uint8_t OwnFlags[kMaxGridCells];
  pcscreen::Rgb OwnForegrounds[kMaxGridCells];
  pcscreen::Rgb OwnBackgrounds[kMaxGridCells];
};

// The cells of the frame being drawn that are still to go out: for each
// look, a list of its cells in reading order.
// A look is an attribute, and the bright background of iCE; a set of styles
// in monochrome; or kOwnLook, every cell with colours of its own, whose pen
// each cell sets as it goes out.
constexpr int kOwnLook = 512;
constexpr int kLookCount = 513;
constexpr uint32_t kNoCell = 0xFFFFFFFF;

struct PendingCells {
  uint32_t First[kLookCount];             // by look: its first cell, or kNoCell
  uint32_t Last[kLookCount];              // by look: its last cell
  uint32_t Next[kMaxGridCells];           // by cell: the next cell of its look, or kNoCell
  bool IsCellPending[kMaxGridCells];      // by cell: still to go out
  int Count;
};

// The frame being drawn: its cells, laid out as View.Shown is.
extern const GridFrame* Drawn;

// How a run of cells goes out.
enum class RunWay : uint8_t { Glyph, Repeat, Erase };

extern TerminalView View;

extern ShownCells Shown;

extern PendingCells Pending;

// Adds a NUL-terminated text without its NUL.
void AppendText(ByteSink& sink, const char* text);

// Adds `value` in decimal.
void AppendNumber(ByteSink& sink, int value);

// Whether the monochrome adapter shows nothing of a cell with `attribute`.
bool IsMonoBlank(uint8_t attribute);

// The cell tests, inline since they run for every cell, and the counted
// sequences (REP, ECH, the cursor moves).

// Whether a cell shows nothing but its background at `depth`: a blank glyph,
// or an attribute that the monochrome adapter does not display.
inline bool IsBackgroundOnly(ColourDepth depth, uint8_t code, uint8_t attribute) {
  if (depth == ColourDepth::Monochrome && IsMonoBlank(attribute)) return true;
  return code == ' ' || code == 0x00 || code == 0xFF;
}

// Whether blank cells of `look` show their background only, so that an
// erase draws them as they are. An erase drops underline and reverse, which
// show on a blank too; bold and blink show nothing there, and a colour look
// is colours and blink.
inline bool IsErasableLook(ColourDepth depth, int look) {
  return depth != ColourDepth::Monochrome || (look & (kStyleUnderline | kStyleReverse)) == 0;
}

// The code whose glyph a cell shows: a space where the monochrome adapter shows nothing.
inline uint8_t FindShownCode(ColourDepth depth, uint8_t code, uint8_t attribute) {
  return depth == ColourDepth::Monochrome && IsMonoBlank(attribute) ? ' ' : code;
}

// The bytes of CSI, `count` in decimal and a final byte; the count left out
// when it is 1 and `isOneImplied` (the cursor moves), always written for REP
// and ECH.
inline size_t MeasureCounted(int count, bool isOneImplied) {
  char digits[12];
  return 3 + (isOneImplied && count == 1 ? 0 : FormatNumber(count, digits));
}

// Adds CSI, `count` in decimal and `final`, the count left out as MeasureCounted says.
void AppendCounted(ByteSink& sink, int count, char final, bool isOneImplied);

// The look of `attribute` at `depth`: the attribute itself in colour, a set of styles in monochrome.
// With `isIce`, bit 7 is a bright background in colour and nothing in monochrome.
int FindAttributeLook(ColourDepth depth, uint8_t attribute, bool isIce = false);

// The pen that SGR 0 leaves at `depth`.
int FindResetPen(ColourDepth depth);

// Sends the shortest SGR that makes the terminal's pen `look`, in `palette`'s
// colours where one is given (else the VGA's). The one place that writes a
// colour: frames, whole pictures and picture rows all go through it.
void AppendPenChange(ByteSink& sink, ColourDepth depth, int& pen, int look, const PenPalette* palette = nullptr);

// The colours look `look` (a colour look, not monochrome) writes with, in
// `palette`'s colours where one is given.
PenColours FindLookColours(int look, const PenPalette* palette);

// Sends the shortest SGRs that make the pen `wanted` at 256 or 24-bit colour
// from `pen` (a look, kPenOwn with `ownPen`, or not a look); the pen is
// kPenOwn with `ownPen` the wanted colours after it.
void AppendOwnPenChange(ByteSink& sink, ColourDepth depth, int& pen, PenColours& ownPen, const PenColours& wanted,
                        const PenPalette* palette);

// The look of a cell with `attribute` in the frame being drawn, on this
// terminal: iCE as the frame has it, and where SGR 5 would show a bright
// background instead of blinking (rxvt at 16 colours), a blinking cell steady
// in its own colours: no blink beats a wrong colour.
int FindViewLook(uint8_t attribute);

// Adds the glyph of character `code`, or a blank where the attribute shows nothing.
void AppendCellGlyph(ByteSink& sink, ColourDepth depth, uint8_t code, uint8_t attribute);

// The number of glyph bytes of a cell.
size_t MeasureGlyph(ColourDepth depth, uint8_t code, uint8_t attribute);

// Adds the cursor position sequence for 0-based (column, row).
void AppendCursorPosition(ByteSink& sink, int column, int row);

// Adds the fewest bytes that move the terminal's cursor to (column, row), as View has it.
void AppendCursorMove(ByteSink& sink, int column, int row);

// The terminal's own scroll (terminal_scroll.cpp): whether it can move
// `scroll`'s band, and the bytes that move it, with View's cells moved alike.
bool CanScroll(const GridScroll& scroll);
void SendScroll(ByteSink& sink, const GridScroll& scroll);

}  // namespace terminal

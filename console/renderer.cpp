// The cell store on a terminal emulator: glyphs, colours at the terminal's
// depth, and frames that send only what changed, with the fewest bytes found
// for each cursor move and colour change.
//
// Only CSI sequences and UTF-8 glyphs go out in a frame: no C0 control byte,
// so no output setting of the tty (ONLCR and the like) changes what a frame
// does, and no byte of the store can act as a control.
#include "console/renderer.h"

#include "console/byte_sink.h"
#include "console/cp437.h"
#include "pcscreen/pc_display.h"

namespace renderer {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kRowBytes = kScreenColumns * 2;
constexpr int kStoreBytes = kRowBytes * kScreenRows;

// The styles a monochrome terminal has; a cell's look in that depth is a set of them.
constexpr int kStyleBold = 1;
constexpr int kStyleUnderline = 2;
constexpr int kStyleReverse = 4;
constexpr int kStyleBlink = 8;

// Each style with its SGR numbers to switch it on and off.
struct StyleCodes {
  int Style;
  int On;
  int Off;
};
constexpr StyleCodes kStyleCodes[] = {
    {kStyleBold, 1, 22},
    {kStyleUnderline, 4, 24},
    {kStyleReverse, 7, 27},
    {kStyleBlink, 5, 25},
};

// Pen values that are not a look: the terminal's pen is not known, or it is
// the terminal's own default (after SGR 0), which in colour is no colour of ours.
constexpr int kPenUnknown = -1;
constexpr int kPenDefault = -2;

// A look bit beside the attribute's 8: the background colour is bright
// (attribute bit 7 read as iCE colours rather than blink).
constexpr int kLookBrightBackground = 0x100;

constexpr int kUnknownPosition = -1;

// A frame that changes at least this many cells is wrapped in synchronized
// output, so a new picture does not appear half drawn; smaller updates skip
// the 16 bytes it costs.
constexpr int kSynchronizedCellCount = 500;

constexpr char kBeginSynchronized[] = "\x1b[?2026h";
constexpr char kEndSynchronized[] = "\x1b[?2026l";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
// The cursor's shape (DECSCUSR): the PC's blinking underline while a program
// runs, and the terminal's own shape back at the end.
constexpr char kUnderlineCursor[] = "\x1b[3 q";
constexpr char kTerminalCursor[] = "\x1b[0 q";
constexpr char kClearTerminal[] = "\x1b[m\x1b[2J\x1b[H";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kResetApart[] = "\x1b[m";

// The longest pieces a frame is made of, to bound a frame's size. (A reset
// apart from its SGR goes out only where it makes the change shorter.)
constexpr size_t kLongestSgr = sizeof "\x1b[38;2;255;255;255;48;2;255;255;255;25m" - 1;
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

using bytesink::AppendBytes;
using bytesink::ByteSink;

// SGR parameters being collected, separated by ';'.
struct SgrParams {
  char Text[64];
  size_t Length;
};

// What the renderer knows of the terminal.
struct TerminalView {
  ColourDepth Depth;
  TerminalFeatures Features;
  int Columns;  // the terminal's size
  int Rows;
  uint8_t Shown[kStoreBytes];  // the cells the terminal shows, where it shows them
  bool IsCellKnown[kScreenColumns * kScreenRows];  // false: Shown holds a cell that a clear has wiped
  bool IsShownValid;           // false: the next frame clears the terminal and draws it whole
  int Pen;                     // the look the terminal writes with, or kPenUnknown / kPenDefault
  int CursorColumn;            // where the terminal's cursor is, or kUnknownPosition
  int CursorRow;
  bool IsCursorShown;  // what the last frame did with the cursor
  int ShownCursorColumn;
  int ShownCursorRow;
};

TerminalView View = {ColourDepth::Ansi16, {false, false}, kScreenColumns, kScreenRows, {}, {}, false, kPenUnknown,
                     kUnknownPosition, kUnknownPosition, false, 0, 0};

// The cells of the frame being drawn that are still to go out: for each
// look, a list of its cells in reading order.
constexpr int kLookCount = 256;  // an attribute in colour, a set of styles in monochrome
constexpr uint16_t kNoCell = 0xFFFF;

struct PendingCells {
  uint16_t First[kLookCount];                         // by look: its first cell, or kNoCell
  uint16_t Last[kLookCount];                          // by look: its last cell
  uint16_t Next[kScreenColumns * kScreenRows];        // by cell: the next cell of its look, or kNoCell
  bool IsCellPending[kScreenColumns * kScreenRows];   // by cell: still to go out
  int Count;
};

PendingCells Pending = {{}, {}, {}, {}, 0};

// Adds a NUL-terminated text without its NUL.
void AppendText(ByteSink& sink, const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  AppendBytes(sink, text, length);
}

// Writes `value` (0 or more) in decimal into `out`; returns the digit count.
size_t FormatNumber(int value, char* out) {
  char digits[12];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// Adds `value` in decimal.
void AppendNumber(ByteSink& sink, int value) {
  char digits[12];
  AppendBytes(sink, digits, FormatNumber(value, digits));
}

// Adds one SGR parameter.
void AddParam(SgrParams& params, int value) {
  if (params.Length > 0) params.Text[params.Length++] = ';';
  params.Length += FormatNumber(value, params.Text + params.Length);
}

// Adds the parameters that set the foreground (or, when `isBackground`, the
// background) to attribute colour `colour`.
void AddColour(SgrParams& params, ColourDepth depth, int colour, bool isBackground) {
  const pcscreen::VgaColour& entry = pcscreen::kVgaColours[colour];
  if (depth == ColourDepth::TrueColour) {
    AddParam(params, isBackground ? 48 : 38);
    AddParam(params, 2);
    AddParam(params, entry.Exact.Red);
    AddParam(params, entry.Exact.Green);
    AddParam(params, entry.Exact.Blue);
  } else if (depth == ColourDepth::Colour256) {
    AddParam(params, isBackground ? 48 : 38);
    AddParam(params, 5);
    AddParam(params, entry.Xterm256);
  } else if (isBackground) {
    // The bright eight as 100-107, which only iCE colours use.
    AddParam(params, entry.Ansi < 8 ? 40 + entry.Ansi : 100 + entry.Ansi - 8);
  } else {
    // The bright eight as 90-97 rather than bold, which some terminals draw as a heavier font only.
    AddParam(params, entry.Ansi < 8 ? 30 + entry.Ansi : 90 + entry.Ansi - 8);
  }
}

// The monochrome look of attribute `attribute`, as the monochrome adapter shows it.
int FindMonoStyle(uint8_t attribute) {
  const pcscreen::MonoLook look = pcscreen::FindMonoLook(attribute);
  int style = 0;
  if (look.Kind == pcscreen::MonoKind::Underline) style |= kStyleUnderline;
  if (look.Kind == pcscreen::MonoKind::Reverse) style |= kStyleReverse;
  if (look.IsBright) style |= kStyleBold;
  if (look.IsBlinking) style |= kStyleBlink;
  return style;
}

// Whether the monochrome adapter shows nothing of a cell with `attribute`.
bool IsMonoBlank(uint8_t attribute) { return pcscreen::FindMonoLook(attribute).Kind == pcscreen::MonoKind::Blank; }

// The look of `attribute` at `depth`: the attribute itself in colour, a set of styles in monochrome.
// With `isIce`, bit 7 is a bright background in colour and nothing in monochrome.
int FindLook(ColourDepth depth, uint8_t attribute, bool isIce = false) {
  const bool isBrightBackground = isIce && pcscreen::IsBlinking(attribute);
  if (isIce) attribute = pcscreen::WithoutBlink(attribute);
  if (depth == ColourDepth::Monochrome) return FindMonoStyle(attribute);
  return attribute | (isBrightBackground ? kLookBrightBackground : 0);
}

// The background colour (0-15) of a colour look.
int FindBackground(int look) {
  return pcscreen::BackgroundOf(look) | ((look & kLookBrightBackground) != 0 ? pcscreen::kBrightBit : 0);
}

// The pen that SGR 0 leaves at `depth`.
int FindResetPen(ColourDepth depth) { return depth == ColourDepth::Monochrome ? 0 : kPenDefault; }

// Adds the parameters that draw `look` starting from attributes off.
void AddWholeLook(SgrParams& params, ColourDepth depth, int look) {
  if (depth == ColourDepth::Monochrome) {
    for (const StyleCodes& codes : kStyleCodes) {
      if ((look & codes.Style) != 0) AddParam(params, codes.On);
    }
    return;
  }
  AddColour(params, depth, pcscreen::ForegroundOf(look), false);
  AddColour(params, depth, FindBackground(look), true);
  if (pcscreen::IsBlinking(look)) AddParam(params, 5);
}

// Adds the parameters that turn look `pen` into `look`, changing only what
// differs: the colours first, then the attributes.
void AddLookChange(SgrParams& params, ColourDepth depth, int pen, int look) {
  if (depth == ColourDepth::Monochrome) {
    for (const StyleCodes& codes : kStyleCodes) {
      const bool isOn = (look & codes.Style) != 0;
      if (isOn != ((pen & codes.Style) != 0)) AddParam(params, isOn ? codes.On : codes.Off);
    }
    return;
  }
  const int foreground = pcscreen::ForegroundOf(look);
  if (pcscreen::ForegroundOf(pen) != foreground) AddColour(params, depth, foreground, false);
  if (FindBackground(pen) != FindBackground(look)) AddColour(params, depth, FindBackground(look), true);
  const bool isBlinking = pcscreen::IsBlinking(look);
  if (pcscreen::IsBlinking(pen) != isBlinking) AddParam(params, isBlinking ? 5 : 25);
  // The Linux console makes 90-97 bold as well, and 30-37 do not undo it.
  const bool isBrightLost = pcscreen::IsBright(pen) && !pcscreen::IsBright(look);
  if (depth == ColourDepth::Ansi16 && isBrightLost) AddParam(params, 22);
}

// Whether colours at `depth` go out as 256-colour or 24-bit parameters.
// Some terminals (mlterm) drop such a colour when another parameter comes
// before it in its SGR, so those SGRs begin with the colours, and a reset,
// which would undo colours set before it, goes out in an SGR of its own.
bool IsExtendedColour(ColourDepth depth) {
  return depth == ColourDepth::Colour256 || depth == ColourDepth::TrueColour;
}

// Adds one SGR of `params`; a lone 0 is left out.
void AppendSgr(ByteSink& sink, const SgrParams& params) {
  AppendText(sink, "\x1b[");
  const bool isLoneZero = params.Length == 1 && params.Text[0] == '0';
  if (!isLoneZero) AppendBytes(sink, params.Text, params.Length);
  AppendText(sink, "m");
}

// Sends the shortest SGR that makes the terminal's pen `look`.
void ChangePen(ByteSink& sink, ColourDepth depth, int& pen, int look) {
  if (pen == look) return;
  // From attributes off: a reset first unless the pen is known to be reset.
  const bool isResetNeeded = pen != kPenDefault;
  const bool isResetApart = isResetNeeded && IsExtendedColour(depth);
  SgrParams whole = {{}, 0};
  if (isResetNeeded && !isResetApart) AddParam(whole, 0);
  AddWholeLook(whole, depth, look);
  const size_t wholeCost = whole.Length + (isResetApart ? sizeof kResetApart - 1 : 0);
  SgrParams change = {{}, 0};
  bool isChange = false;
  if (pen >= 0) {
    AddLookChange(change, depth, pen, look);
    isChange = change.Length <= wholeCost;
  }
  if (!isChange && isResetApart) AppendText(sink, kResetApart);
  AppendSgr(sink, isChange ? change : whole);
  pen = look;
}

// Adds the glyph of character `code`, or a blank where the attribute shows nothing.
void AppendGlyph(ByteSink& sink, ColourDepth depth, uint8_t code, uint8_t attribute) {
  char glyph[4];
  const bool isBlank = depth == ColourDepth::Monochrome && IsMonoBlank(attribute);
  const size_t length = isBlank ? 1 : cp437::EncodeGlyphUtf8(code, glyph);
  if (isBlank) glyph[0] = ' ';
  AppendBytes(sink, glyph, length);
}

// The number of glyph bytes of a cell.
size_t MeasureGlyph(ColourDepth depth, uint8_t code, uint8_t attribute) {
  char glyph[4];
  if (depth == ColourDepth::Monochrome && IsMonoBlank(attribute)) return 1;
  return cp437::EncodeGlyphUtf8(code, glyph);
}

// Adds CSI, an optional count (left out when 1) and the final byte: the relative moves.
void AppendCountedMove(ByteSink& sink, int count, char final) {
  AppendText(sink, "\x1b[");
  if (count != 1) AppendNumber(sink, count);
  AppendBytes(sink, &final, 1);
}

// Adds the shorter of a relative and an absolute move along one axis.
// `from` and `to` are 0-based; `forward` and `backward` are the relative
// finals, `absolute` the final that takes a 1-based position.
void AppendAxisMove(ByteSink& sink, int from, int to, char forward, char backward, char absolute) {
  if (from == to) return;
  char relative[16];
  ByteSink relativeSink = {relative, sizeof relative, 0, false};
  AppendCountedMove(relativeSink, to > from ? to - from : from - to, to > from ? forward : backward);
  char direct[16];
  ByteSink directSink = {direct, sizeof direct, 0, false};
  AppendCountedMove(directSink, to + 1, absolute);
  const ByteSink& chosen = relativeSink.Count <= directSink.Count ? relativeSink : directSink;
  AppendBytes(sink, chosen.Out, chosen.Count);
}

// Adds the cursor position sequence for 0-based (column, row).
void AppendCursorPosition(ByteSink& sink, int column, int row) {
  AppendText(sink, "\x1b[");
  if (row != 0 || column != 0) AppendNumber(sink, row + 1);
  if (column != 0) {
    AppendText(sink, ";");
    AppendNumber(sink, column + 1);
  }
  AppendText(sink, "H");
}

// Whether the cells from `fromColumn` up to `toColumn` of `row` can be
// written over with the pen as it is, to move the cursor across them; adds
// the bytes that takes to `cost`. A cell that shows the pen's look is
// written again as it is; a cell still to be drawn in this frame takes a
// space, which its own drawing replaces later.
bool CanWriteThroughGap(int fromColumn, int toColumn, int row, size_t& cost) {
  // The gap never reaches the terminal's last column, where a wrap would be left pending.
  if (View.Pen < 0 || toColumn >= View.Columns || toColumn > kScreenColumns) return false;
  cost = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    const int cell = row * kScreenColumns + column;
    const uint8_t* shown = View.Shown + cell * 2;
    if (Pending.IsCellPending[cell]) {
      cost += 1;
    } else if (View.IsCellKnown[cell] && FindLook(View.Depth, shown[1]) == View.Pen) {
      cost += MeasureGlyph(View.Depth, shown[0], shown[1]);
    } else {
      return false;
    }
  }
  return true;
}

// Writes over the gap that CanWriteThroughGap allowed.
void WriteThroughGap(ByteSink& sink, int fromColumn, int toColumn, int row) {
  for (int column = fromColumn; column < toColumn; ++column) {
    const int cell = row * kScreenColumns + column;
    if (Pending.IsCellPending[cell]) {
      AppendText(sink, " ");
      View.IsCellKnown[cell] = false;
    } else {
      AppendGlyph(sink, View.Depth, View.Shown[cell * 2], View.Shown[cell * 2 + 1]);
    }
  }
}

// Moves the terminal's cursor to (column, row) with the fewest bytes.
void MoveCursor(ByteSink& sink, int column, int row) {
  if (View.CursorColumn == column && View.CursorRow == row) return;
  char absolute[32];
  ByteSink bestSink = {absolute, sizeof absolute, 0, false};
  AppendCursorPosition(bestSink, column, row);
  char relative[32];
  if (View.CursorColumn != kUnknownPosition) {
    ByteSink relativeSink = {relative, sizeof relative, 0, false};
    AppendAxisMove(relativeSink, View.CursorRow, row, 'B', 'A', 'd');
    AppendAxisMove(relativeSink, View.CursorColumn, column, 'C', 'D', 'G');
    if (relativeSink.Count < bestSink.Count) bestSink = relativeSink;
    size_t gapCost = 0;
    const bool isGapAhead = row == View.CursorRow && column > View.CursorColumn;
    if (isGapAhead && CanWriteThroughGap(View.CursorColumn, column, row, gapCost) && gapCost < bestSink.Count) {
      WriteThroughGap(sink, View.CursorColumn, column, row);
      View.CursorColumn = column;
      return;
    }
  }
  AppendBytes(sink, bestSink.Out, bestSink.Count);
  View.CursorColumn = column;
  View.CursorRow = row;
}

// The number of columns and rows of the screen that the terminal shows.
int CountVisibleColumns() { return View.Columns < kScreenColumns ? View.Columns : kScreenColumns; }
int CountVisibleRows() { return View.Rows < kScreenRows ? View.Rows : kScreenRows; }

// The number of cells the terminal shows that differ from `cells`.
int CountChangedCells(const uint8_t* cells) {
  int count = 0;
  for (int row = 0; row < CountVisibleRows(); ++row) {
    for (int column = 0; column < CountVisibleColumns(); ++column) {
      const int offset = row * kRowBytes + column * 2;
      if (cells[offset] != View.Shown[offset] || cells[offset + 1] != View.Shown[offset + 1]) ++count;
    }
  }
  return count;
}

// Notes that the terminal now shows cell `cell` of `cells`, and that it is no longer pending.
void NoteCellShown(const uint8_t* cells, int cell) {
  View.Shown[cell * 2] = cells[cell * 2];
  View.Shown[cell * 2 + 1] = cells[cell * 2 + 1];
  View.IsCellKnown[cell] = true;
  if (Pending.IsCellPending[cell]) {
    Pending.IsCellPending[cell] = false;
    --Pending.Count;
  }
}

// Notes the cursor after glyphs written up to column `endColumn` (exclusive)
// of `row`. In the last column the terminal holds the cursor there with a
// wrap pending, which terminals resolve differently: only an absolute move is safe.
void NoteCursorAfterGlyphs(int endColumn, int row) {
  const bool isLastColumn = endColumn == View.Columns;
  View.CursorColumn = isLastColumn ? kUnknownPosition : endColumn;
  View.CursorRow = isLastColumn ? kUnknownPosition : row;
}

// Whether a cell shows nothing but its background: a blank glyph, or an
// attribute that the monochrome adapter does not display.
bool IsBlankCell(ColourDepth depth, uint8_t code, uint8_t attribute) {
  if (depth == ColourDepth::Monochrome && IsMonoBlank(attribute)) return true;
  return code == ' ' || code == 0x00 || code == 0xFF;
}

// Whether blank cells of `look` show their background only. An erase drops
// underline and reverse, which show on a blank too; bold and blink show
// nothing there, and a colour look is colours and blink.
bool IsErasableLook(ColourDepth depth, int look) {
  return depth != ColourDepth::Monochrome || (look & (kStyleUnderline | kStyleReverse)) == 0;
}

// The code whose glyph a cell shows: a space where the monochrome adapter shows nothing.
uint8_t FindShownCode(uint8_t code, uint8_t attribute) {
  return View.Depth == ColourDepth::Monochrome && IsMonoBlank(attribute) ? ' ' : code;
}

// The bytes of CSI, `count` in decimal and a final byte.
size_t MeasureCounted(int count) {
  char digits[12];
  return 3 + FormatNumber(count, digits);
}

// Adds CSI, `count` in decimal and `final`: REP and ECH, whose count is always written.
void AppendCounted(ByteSink& sink, int count, char final) {
  AppendText(sink, "\x1b[");
  AppendNumber(sink, count);
  AppendBytes(sink, &final, 1);
}

// The column after the run of cells of `cells` that starts at `cell`: the
// cells to its right in the same row that look as `cell` does (the same
// glyph in the same look, or with `isBlankRun` any blank in the same look).
// The run ends at its last such cell still to be drawn; cells between that
// the terminal already shows are drawn again as they are.
int FindRunEnd(const uint8_t* cells, int cell, bool isBlankRun) {
  const int row = cell / kScreenColumns;
  const uint8_t shownCode = FindShownCode(cells[cell * 2], cells[cell * 2 + 1]);
  const int look = FindLook(View.Depth, cells[cell * 2 + 1]);
  int end = cell % kScreenColumns + 1;
  for (int column = end; column < CountVisibleColumns(); ++column) {
    const int next = row * kScreenColumns + column;
    const uint8_t nextCode = cells[next * 2];
    const uint8_t nextAttribute = cells[next * 2 + 1];
    const bool isSameLook = FindLook(View.Depth, nextAttribute) == look;
    const bool isSameGlyph = isBlankRun ? IsBlankCell(View.Depth, nextCode, nextAttribute)
                                        : FindShownCode(nextCode, nextAttribute) == shownCode;
    if (!isSameLook || !isSameGlyph || !(Pending.IsCellPending[next] || View.IsCellKnown[next])) break;
    if (Pending.IsCellPending[next]) end = column + 1;
  }
  return end;
}

// How a run of cells goes out.
enum class RunWay : uint8_t { Glyph, Repeat, Erase };

struct RunChoice {
  RunWay Way;
  int EndColumn;  // the column after the cells it draws
};

// The cheapest way to draw the cells from `cell` on, in the pen of `cell`:
// its glyph alone; the glyph and REP for the same glyphs after it; or, for
// blanks, ECH in the pen's background, which leaves the cursor where it is
// and so is charged a move across the cells too.
RunChoice ChooseRun(const uint8_t* cells, int cell) {
  const int column = cell % kScreenColumns;
  const uint8_t code = cells[cell * 2];
  const uint8_t attribute = cells[cell * 2 + 1];
  const size_t glyphBytes = MeasureGlyph(View.Depth, code, attribute);
  const int repeatEnd = View.Features.HasRepeat ? FindRunEnd(cells, cell, false) : column + 1;
  const int repeatCount = repeatEnd - column;
  const size_t repeatCost = glyphBytes + MeasureCounted(repeatCount - 1);
  RunChoice best = {RunWay::Glyph, column + 1};
  if (repeatCount > 1 && repeatCost < glyphBytes * repeatCount) best = {RunWay::Repeat, repeatEnd};

  const bool isErasable = View.Features.HasErase && IsBlankCell(View.Depth, code, attribute) &&
                          IsErasableLook(View.Depth, FindLook(View.Depth, attribute));
  if (!isErasable) return best;
  const int eraseEnd = FindRunEnd(cells, cell, true);
  const int eraseCount = eraseEnd - column;
  // Without the erase: the repeat where it covers the same cells, else every glyph.
  size_t otherCost = 0;
  if (best.Way == RunWay::Repeat && repeatEnd == eraseEnd) {
    otherCost = repeatCost;
  } else {
    for (int at = cell; at < cell + eraseCount; ++at) {
      otherCost += MeasureGlyph(View.Depth, cells[at * 2], cells[at * 2 + 1]);
    }
  }
  const size_t eraseCost = MeasureCounted(eraseCount) + MeasureCounted(eraseCount);
  if (eraseCount > 1 && eraseCost < otherCost) best = {RunWay::Erase, eraseEnd};
  return best;
}

// Draws the cell `cell` of `cells` where it belongs, in its own look, and
// with it the run of cells after it that ChooseRun finds cheaper to send together.
void DrawRun(ByteSink& sink, const uint8_t* cells, int cell) {
  const int row = cell / kScreenColumns;
  const int column = cell % kScreenColumns;
  const uint8_t code = cells[cell * 2];
  const uint8_t attribute = cells[cell * 2 + 1];
  MoveCursor(sink, column, row);
  ChangePen(sink, View.Depth, View.Pen, FindLook(View.Depth, attribute));
  const RunChoice run = ChooseRun(cells, cell);
  const int count = run.EndColumn - column;
  if (run.Way == RunWay::Erase) {
    AppendCounted(sink, count, 'X');
  } else {
    AppendGlyph(sink, View.Depth, code, attribute);
    if (run.Way == RunWay::Repeat) AppendCounted(sink, count - 1, 'b');
  }
  for (int at = cell; at < cell + count; ++at) NoteCellShown(cells, at);
  // An erase leaves the cursor where it was.
  if (run.Way == RunWay::Erase) {
    View.CursorColumn = column;
    View.CursorRow = row;
  } else {
    NoteCursorAfterGlyphs(run.EndColumn, row);
  }
  // A repeat that leaves the cursor in the last column leaves a wrap pending
  // in some terminals (libvterm 0.1) and not in others: only an absolute move is safe.
  if (run.Way == RunWay::Repeat && run.EndColumn + 1 == View.Columns) {
    View.CursorColumn = kUnknownPosition;
    View.CursorRow = kUnknownPosition;
  }
}

// Notes in Pending every cell that the terminal shows differently from
// `cells`, or every visible cell when `isWhole`, under its look.
void CollectPendingCells(const uint8_t* cells, bool isWhole) {
  Pending.Count = 0;
  for (uint16_t& first : Pending.First) first = kNoCell;
  for (bool& isPending : Pending.IsCellPending) isPending = false;
  for (int row = 0; row < CountVisibleRows(); ++row) {
    for (int column = 0; column < CountVisibleColumns(); ++column) {
      const int offset = row * kRowBytes + column * 2;
      if (!isWhole && cells[offset] == View.Shown[offset] && cells[offset + 1] == View.Shown[offset + 1]) continue;
      const uint16_t cell = static_cast<uint16_t>(offset / 2);
      const int look = FindLook(View.Depth, cells[offset + 1]);
      if (Pending.First[look] == kNoCell) {
        Pending.First[look] = cell;
      } else {
        Pending.Next[Pending.Last[look]] = cell;
      }
      Pending.Last[look] = cell;
      Pending.Next[cell] = kNoCell;
      Pending.IsCellPending[cell] = true;
      ++Pending.Count;
    }
  }
}

// Draws, in reading order, the pending cells of look `look` and drops them
// from Pending; a run may take several of them at once.
void DrawPendingOfLook(ByteSink& sink, const uint8_t* cells, int look) {
  for (uint16_t cell = Pending.First[look]; cell != kNoCell; cell = Pending.Next[cell]) {
    if (Pending.IsCellPending[cell]) DrawRun(sink, cells, cell);
  }
  Pending.First[look] = kNoCell;
}

// The look of the first pending cell in reading order; Pending is not empty.
int FindFirstPendingLook() {
  int best = 0;
  for (int look = 1; look < kLookCount; ++look) {
    if (Pending.First[look] < Pending.First[best]) best = look;
  }
  return best;
}

// Writes every cell that the terminal shows differently from `cells`, or
// every visible cell when `isWhole`. A change of pen costs more than a
// cursor move, so the cells go out pen by pen: all those of the current pen,
// then the pen of the first cell left, and so on.
void DrawCells(ByteSink& sink, const uint8_t* cells, bool isWhole) {
  CollectPendingCells(cells, isWhole);
  while (Pending.Count > 0) {
    if (View.Pen >= 0 && Pending.First[View.Pen] != kNoCell) {
      DrawPendingOfLook(sink, cells, View.Pen);
      continue;
    }
    ChangePen(sink, View.Depth, View.Pen, FindFirstPendingLook());
  }
}

}  // namespace

void ResetRenderer(ColourDepth depth, int terminalColumns, int terminalRows, TerminalFeatures features) {
  View.Depth = depth;
  View.Features = features;
  View.Columns = terminalColumns > 0 ? terminalColumns : 0;
  View.Rows = terminalRows > 0 ? terminalRows : 0;
  View.IsShownValid = false;
  View.Pen = kPenUnknown;
  View.CursorColumn = kUnknownPosition;
  View.CursorRow = kUnknownPosition;
  View.IsCursorShown = false;
}

size_t RenderFrame(const uint8_t* cells, int cursorColumn, int cursorRow, char* out, size_t capacity) {
  const bool isCursorShown = cursorColumn >= 0 && cursorRow >= 0 && cursorColumn < View.Columns &&
                             cursorRow < View.Rows;
  const bool isCursorSame = isCursorShown == View.IsCursorShown &&
                            (!isCursorShown || (cursorColumn == View.ShownCursorColumn &&
                                                cursorRow == View.ShownCursorRow));
  const bool isWhole = !View.IsShownValid;
  const int changedCount = isWhole ? kScreenColumns * kScreenRows : CountChangedCells(cells);
  if (!isWhole && changedCount == 0 && isCursorSame) return 0;

  ByteSink sink = {out, capacity, 0, false};
  const bool isSynchronized = changedCount >= kSynchronizedCellCount;
  if (isSynchronized) AppendText(sink, kBeginSynchronized);
  AppendText(sink, kHideCursor);
  if (isWhole) {
    AppendText(sink, kClearTerminal);
    // Sent with every whole picture, so the shape comes back after a suspension too.
    AppendText(sink, kUnderlineCursor);
    for (bool& isKnown : View.IsCellKnown) isKnown = false;
    View.Pen = FindResetPen(View.Depth);
    View.CursorColumn = 0;
    View.CursorRow = 0;
  }
  DrawCells(sink, cells, isWhole);
  if (isCursorShown) {
    MoveCursor(sink, cursorColumn, cursorRow);
    AppendText(sink, kShowCursor);
  }
  if (isSynchronized) AppendText(sink, kEndSynchronized);

  if (sink.IsFull) {
    // Part of the frame is lost: start again from a cleared terminal.
    View.IsShownValid = false;
    return 0;
  }
  View.IsShownValid = true;
  View.IsCursorShown = isCursorShown;
  View.ShownCursorColumn = cursorColumn;
  View.ShownCursorRow = cursorRow;
  return sink.Count;
}

size_t RenderExit(char* out, size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  AppendText(sink, kResetAttributes);
  AppendText(sink, kShowCursor);
  AppendText(sink, kTerminalCursor);
  if (View.Rows > kScreenRows) {
    // Below the screen there is room for the shell's prompt.
    AppendCursorPosition(sink, 0, kScreenRows);
  } else {
    // The screen fills the terminal: from its last row a line break scrolls
    // the picture up by one, so the prompt does not overwrite the bottom row.
    if (View.Rows > 0) AppendCursorPosition(sink, 0, View.Rows - 1);
    AppendText(sink, "\r\n");
  }
  // Whatever comes next starts from a cleared terminal.
  View.IsShownValid = false;
  View.Pen = kPenUnknown;
  View.CursorColumn = kUnknownPosition;
  View.CursorRow = kUnknownPosition;
  return sink.IsFull ? 0 : sink.Count;
}

size_t RenderPicture(const uint8_t* cells, ColourDepth depth, char* out, size_t capacity) {
  return RenderIcePicture(cells, depth, false, out, capacity);
}

size_t RenderIcePicture(const uint8_t* cells, ColourDepth depth, bool isIce, char* out, size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  int pen = kPenUnknown;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const uint8_t* cell = cells + row * kRowBytes + column * 2;
      ChangePen(sink, depth, pen, FindLook(depth, cell[1], isIce));
      AppendGlyph(sink, depth, cell[0], cell[1]);
    }
    AppendText(sink, kResetAttributes);
    AppendText(sink, "\n");
    pen = FindResetPen(depth);
  }
  return sink.IsFull ? 0 : sink.Count;
}

}  // namespace renderer

// Frames: the cells that differ from what the terminal shows, sent look by
// look in runs of glyphs, repeats and erases, after the terminal's own scroll
// of a band of rows where that makes the frame shorter. The console's 80 x 25
// screen and the pager's grids of any size are one kind of frame here.
//
// Only CSI and ESC sequences and UTF-8 glyphs go out: no C0 control byte, so
// the tty's output settings change nothing, and no byte of a cell can act as
// a control.
#include <cstring>

#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// What a frame does with the cursor at its end.
struct FrameCursor {
  bool IsShown;  // shown at (Column, Row), which lies inside the terminal; else left hidden
  int Column;
  int Row;
  // The PC's cursor (the console's): hidden at the start of every frame, as
  // it may show, and set to the PC's underline by a whole frame, where the
  // terminal's own style is known. A grid's stays hidden once a whole frame hid it.
  bool IsPcCursor;
};

// The number of columns and rows of the frame that the terminal shows.
int CountVisibleColumns() { return View.Columns < Drawn->Columns ? View.Columns : Drawn->Columns; }
int CountVisibleRows() { return View.Rows < Drawn->Rows ? View.Rows : Drawn->Rows; }

// The frame's cell `cell` (row * Columns + column).
const uint8_t* FrameCell(int cell) { return Drawn->Cells + static_cast<size_t>(cell) * 2; }

// Whether the frame's own colours show: it has some, and the terminal sets colours by value.
bool IsOwnShown = false;

// Which of frame cell `cell`'s colours show as its own (kOwnForegroundFlag,
// kOwnBackgroundFlag): none where they do not show.
uint8_t FindOwnFlags(int cell) { return IsOwnShown ? Drawn->Own.Flags[cell] : 0; }

bool IsSameRgb(const pcscreen::Rgb& a, const pcscreen::Rgb& b) {
  return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

// Whether own colours `flags`, `foreground` and `background` are those of frame cell `cell`.
bool IsSameOwn(int cell, uint8_t flags, const pcscreen::Rgb& foreground, const pcscreen::Rgb& background) {
  if (FindOwnFlags(cell) != flags) return false;
  if ((flags & kOwnForegroundFlag) != 0 && !IsSameRgb(Drawn->Own.Foregrounds[cell], foreground)) return false;
  return (flags & kOwnBackgroundFlag) == 0 || IsSameRgb(Drawn->Own.Backgrounds[cell], background);
}

// Whether frame cells `a` and `b` have the same colours of their own, or none.
bool IsSameFrameOwn(int a, int b) {
  const uint8_t flags = FindOwnFlags(a);
  if (flags == 0) return FindOwnFlags(b) == 0;
  return IsSameOwn(b, flags, Drawn->Own.Foregrounds[a], Drawn->Own.Backgrounds[a]);
}

// Whether the terminal shows `cell` otherwise than the frame has it.
bool IsCellChanged(int cell) {
  const uint8_t* wanted = FrameCell(cell);
  const uint8_t* shown = Shown.Cells + static_cast<size_t>(cell) * 2;
  if (!Shown.IsKnown[cell] || wanted[0] != shown[0] || wanted[1] != shown[1]) return true;
  return !IsSameOwn(cell, Shown.OwnFlags[cell], Shown.OwnForegrounds[cell], Shown.OwnBackgrounds[cell]);
}

// The pen of frame cell `cell`, which has colours of its own: those, and the
// attribute's look for the rest.
PenColours FindOwnPen(int cell) {
  const uint8_t flags = FindOwnFlags(cell);
  PenColours pen = FindLookColours(FindViewLook(FrameCell(cell)[1]), Drawn->Palette);
  if ((flags & kOwnForegroundFlag) != 0) {
    const pcscreen::Rgb& colour = Drawn->Own.Foregrounds[cell];
    pen.Foreground = {pen.Foreground.Ansi, FindNearestXterm256(colour), colour};
  }
  if ((flags & kOwnBackgroundFlag) != 0) {
    const pcscreen::Rgb& colour = Drawn->Own.Backgrounds[cell];
    pen.Background = {pen.Background.Ansi, FindNearestXterm256(colour), colour};
  }
  return pen;
}

// Makes the terminal's pen that of look `look`, from any pen.
void SetLookPen(ByteSink& sink, int look) {
  if (View.Pen != kPenOwn) {
    AppendPenChange(sink, View.Depth, View.Pen, look, Drawn->Palette);
    return;
  }
  // From colours of a cell's own: the same SGRs, as a change of colours.
  AppendOwnPenChange(sink, View.Depth, View.Pen, View.OwnPen, FindLookColours(look, Drawn->Palette), Drawn->Palette);
  View.Pen = look;
}

// The number of cells the terminal shows that differ from the frame.
int CountChangedCells() {
  int count = 0;
  for (int row = 0; row < CountVisibleRows(); ++row) {
    for (int column = 0; column < CountVisibleColumns(); ++column) count += IsCellChanged(row * Drawn->Columns + column);
  }
  return count;
}

// Notes that the terminal now shows frame cell `cell`, and that it is no longer pending.
void NoteCellShown(int cell) {
  const uint8_t* wanted = FrameCell(cell);
  Shown.Cells[cell * 2] = wanted[0];
  Shown.Cells[cell * 2 + 1] = wanted[1];
  Shown.IsKnown[cell] = true;
  const uint8_t flags = FindOwnFlags(cell);
  Shown.OwnFlags[cell] = flags;
  if ((flags & kOwnForegroundFlag) != 0) Shown.OwnForegrounds[cell] = Drawn->Own.Foregrounds[cell];
  if ((flags & kOwnBackgroundFlag) != 0) Shown.OwnBackgrounds[cell] = Drawn->Own.Backgrounds[cell];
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

// The column after the run of cells that starts at `column` of `row`: the
// cells to its right in the same row that look as it does (the same glyph
// in the same look and own colours, or with `isBlankRun` any blank in the same look). The
// run ends at its last such cell still to be drawn; cells between that the
// terminal already shows are drawn again as they are.
int FindRunEnd(int column, int row, bool isBlankRun) {
  const int startCell = row * Drawn->Columns + column;
  const uint8_t* start = FrameCell(startCell);
  const uint8_t shownCode = FindShownCode(View.Depth, start[0], start[1]);
  const int look = FindViewLook(start[1]);
  int end = column + 1;
  for (int at = end; at < CountVisibleColumns(); ++at) {
    const int next = row * Drawn->Columns + at;
    const uint8_t* cell = FrameCell(next);
    const bool isSameLook = FindViewLook(cell[1]) == look && IsSameFrameOwn(startCell, next);
    const bool isSameGlyph = isBlankRun ? IsBackgroundOnly(View.Depth, cell[0], cell[1])
                                        : FindShownCode(View.Depth, cell[0], cell[1]) == shownCode;
    if (!isSameLook || !isSameGlyph || !(Pending.IsCellPending[next] || Shown.IsKnown[next])) break;
    if (Pending.IsCellPending[next]) end = at + 1;
  }
  return end;
}

struct RunChoice {
  RunWay Way;
  int EndColumn;  // the column after the cells it draws
};

// The cheapest way to draw the cells from `column` of `row` on, in the pen of
// its cell: its glyph alone; the glyph and REP for the same glyphs after it;
// or, for blanks, ECH in the pen's background, which leaves the cursor where
// it is and so is charged a move across the cells too.
RunChoice ChooseRun(int column, int row) {
  const int cell = row * Drawn->Columns + column;
  const uint8_t code = FrameCell(cell)[0];
  const uint8_t attribute = FrameCell(cell)[1];
  const size_t glyphBytes = MeasureGlyph(View.Depth, code, attribute);
  const int repeatEnd = View.Features.HasRepeat ? FindRunEnd(column, row, false) : column + 1;
  const int repeatCount = repeatEnd - column;
  const size_t repeatCost = glyphBytes + MeasureCounted(repeatCount - 1, false);
  RunChoice best = {RunWay::Glyph, column + 1};
  if (repeatCount > 1 && repeatCost < glyphBytes * repeatCount) best = {RunWay::Repeat, repeatEnd};

  const bool isErasable = View.Features.HasErase && IsBackgroundOnly(View.Depth, code, attribute) &&
                          IsErasableLook(View.Depth, FindViewLook(attribute));
  if (!isErasable) return best;
  const int eraseEnd = FindRunEnd(column, row, true);
  const int eraseCount = eraseEnd - column;
  // Without the erase: the repeat where it covers the same cells, else every glyph.
  size_t otherCost = 0;
  if (best.Way == RunWay::Repeat && repeatEnd == eraseEnd) {
    otherCost = repeatCost;
  } else {
    for (int at = cell; at < cell + eraseCount; ++at) otherCost += MeasureGlyph(View.Depth, FrameCell(at)[0], FrameCell(at)[1]);
  }
  const size_t eraseCost = MeasureCounted(eraseCount, false) + MeasureCounted(eraseCount, false);
  if (eraseCount > 1 && eraseCost < otherCost) best = {RunWay::Erase, eraseEnd};
  return best;
}

// Draws the cell `cell` where it belongs, in its own look, and with it the
// run of cells after it that ChooseRun finds cheaper to send together.
void DrawRun(ByteSink& sink, int cell) {
  const int row = cell / Drawn->Columns;
  const int column = cell % Drawn->Columns;
  const uint8_t code = FrameCell(cell)[0];
  const uint8_t attribute = FrameCell(cell)[1];
  AppendCursorMove(sink, column, row);
  if (FindOwnFlags(cell) != 0) {
    AppendOwnPenChange(sink, View.Depth, View.Pen, View.OwnPen, FindOwnPen(cell), Drawn->Palette);
  } else {
    SetLookPen(sink, FindViewLook(attribute));
  }
  const RunChoice run = ChooseRun(column, row);
  const int count = run.EndColumn - column;
  if (run.Way == RunWay::Erase) {
    AppendCounted(sink, count, 'X', false);
  } else {
    AppendCellGlyph(sink, View.Depth, code, attribute);
    if (run.Way == RunWay::Repeat) AppendCounted(sink, count - 1, 'b', false);
  }
  for (int at = cell; at < cell + count; ++at) NoteCellShown(at);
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

// Notes in Pending every visible cell that the terminal shows differently
// from the frame, or every one when `isWhole`, under its look.
void CollectPendingCells(bool isWhole) {
  Pending.Count = 0;
  for (uint32_t& first : Pending.First) first = kNoCell;
  std::memset(Pending.IsCellPending, 0, static_cast<size_t>(Drawn->Columns) * Drawn->Rows);
  for (int row = 0; row < CountVisibleRows(); ++row) {
    for (int column = 0; column < CountVisibleColumns(); ++column) {
      const uint32_t cell = static_cast<uint32_t>(row * Drawn->Columns + column);
      if (!isWhole && !IsCellChanged(static_cast<int>(cell))) continue;
      const int at = static_cast<int>(cell);
      const int look = FindOwnFlags(at) != 0 ? kOwnLook : FindViewLook(FrameCell(at)[1]);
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
void DrawPendingOfLook(ByteSink& sink, int look) {
  for (uint32_t cell = Pending.First[look]; cell != kNoCell; cell = Pending.Next[cell]) {
    if (Pending.IsCellPending[cell]) DrawRun(sink, static_cast<int>(cell));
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

// Writes every cell that the terminal shows differently from the frame, or
// every visible cell when `isWhole`. A change of pen costs more than a
// cursor move, so the cells go out pen by pen: all those of the current pen,
// then the pen of the first cell left, and so on. Cells with colours of
// their own go out together in reading order, each setting its own pen.
void DrawCells(ByteSink& sink, bool isWhole) {
  CollectPendingCells(isWhole);
  while (Pending.Count > 0) {
    const int current = View.Pen == kPenOwn ? kOwnLook : View.Pen;
    if (current >= 0 && current < kLookCount && Pending.First[current] != kNoCell) {
      DrawPendingOfLook(sink, current);
      continue;
    }
    const int look = FindFirstPendingLook();
    if (look == kOwnLook) {
      DrawPendingOfLook(sink, kOwnLook);
    } else {
      SetLookPen(sink, look);
    }
  }
}

// One way of sending the frame: whole, or the changes after `scroll` when given.
size_t RenderWay(const FrameCursor& cursor, const GridScroll* scroll, char* out, size_t capacity) {
  const bool isWhole = !View.IsShownValid;
  // The scroll goes first, and moves the cells that the changes are counted against.
  char scrollBytes[1024];
  ByteSink scrollSink = {scrollBytes, sizeof scrollBytes, 0, false};
  if (!isWhole && scroll != nullptr) SendScroll(scrollSink, *scroll);
  const bool isCursorSame = cursor.IsShown == View.IsCursorShown &&
                            (!cursor.IsShown || (cursor.Column == View.ShownCursorColumn &&
                                                 cursor.Row == View.ShownCursorRow));
  const int changedCount = isWhole ? Drawn->Columns * Drawn->Rows : CountChangedCells();
  if (!isWhole && changedCount == 0 && isCursorSame && scrollSink.Count == 0) return 0;

  ByteSink sink = {out, capacity, 0, false};
  const bool isSynchronized = changedCount >= kSynchronizedCellCount;
  if (isSynchronized) AppendText(sink, kBeginSynchronized);
  // Hidden while the frame draws.
  if (isWhole || View.IsCursorShown || cursor.IsPcCursor) AppendText(sink, kHideCursor);
  if (isWhole) {
    AppendText(sink, kClearTerminal);
    // Sent with every whole picture, so the shape comes back after a suspension
    // too; only where the terminal's own is known, to be given back at the end.
    if (cursor.IsPcCursor && View.Features.CursorStyle != kNoCursorStyle) AppendText(sink, kUnderlineCursor);
    std::memset(Shown.IsKnown, 0, static_cast<size_t>(Drawn->Columns) * Drawn->Rows);
    View.Pen = FindResetPen(View.Depth);
    View.CursorColumn = 0;
    View.CursorRow = 0;
  }
  AppendBytes(sink, scrollBytes, scrollSink.Count);
  DrawCells(sink, isWhole);
  if (cursor.IsShown) {
    AppendCursorMove(sink, cursor.Column, cursor.Row);
    AppendText(sink, kShowCursor);
  }
  if (isSynchronized) AppendText(sink, kEndSynchronized);

  if (sink.IsFull || scrollSink.IsFull) {
    // Part of the frame is lost: start again from a cleared terminal.
    View.IsShownValid = false;
    return 0;
  }
  View.IsShownValid = true;
  View.IsCursorShown = cursor.IsShown;
  View.ShownCursorColumn = cursor.Column;
  View.ShownCursorRow = cursor.Row;
  return sink.Count;
}

// Whether `frame` has the size and the colours of the grid last drawn.
bool IsSameGrid(const GridFrame& frame) {
  if (frame.Columns != View.ShownColumns || frame.Rows != View.ShownRows) return false;
  if (frame.IsIce != View.IsIce || (frame.Palette != nullptr) != View.HasPalette) return false;
  return frame.Palette == nullptr || std::memcmp(frame.Palette, &View.Palette, sizeof(PenPalette)) == 0;
}

// What a frame way is tried from, and what each way left.
struct SavedState {
  TerminalView View;
  ShownCells Cells;
};
SavedState Before;
SavedState AfterPlain;
char ScrolledBytes[kGridFrameCapacity];

// Copies the renderer's state, the cells of the drawn grid's size, into `saved`.
void SaveState(SavedState& saved) {
  saved.View = View;
  const size_t count = static_cast<size_t>(Drawn->Columns) * Drawn->Rows;
  std::memcpy(saved.Cells.Cells, Shown.Cells, count * 2);
  std::memcpy(saved.Cells.IsKnown, Shown.IsKnown, count);
  std::memcpy(saved.Cells.OwnFlags, Shown.OwnFlags, count);
  std::memcpy(saved.Cells.OwnForegrounds, Shown.OwnForegrounds, count * sizeof(pcscreen::Rgb));
  std::memcpy(saved.Cells.OwnBackgrounds, Shown.OwnBackgrounds, count * sizeof(pcscreen::Rgb));
}

// Puts back a state that SaveState kept.
void RestoreState(const SavedState& saved) {
  View = saved.View;
  const size_t count = static_cast<size_t>(Drawn->Columns) * Drawn->Rows;
  std::memcpy(Shown.Cells, saved.Cells.Cells, count * 2);
  std::memcpy(Shown.IsKnown, saved.Cells.IsKnown, count);
  std::memcpy(Shown.OwnFlags, saved.Cells.OwnFlags, count);
  std::memcpy(Shown.OwnForegrounds, saved.Cells.OwnForegrounds, count * sizeof(pcscreen::Rgb));
  std::memcpy(Shown.OwnBackgrounds, saved.Cells.OwnBackgrounds, count * sizeof(pcscreen::Rgb));
}

// Bytes that bring the terminal to `frame`, with `cursor` at the end and, where
// shorter, the terminal's scroll of `scroll`'s band.
size_t Render(const GridFrame& frame, const FrameCursor& cursor, const GridScroll* scroll, char* out,
              size_t capacity) {
  if (frame.Columns < 0 || frame.Rows < 0 || frame.Columns > kMaxGridColumns || frame.Rows > kMaxGridRows) return 0;
  Drawn = &frame;
  IsOwnShown = frame.Own.Flags != nullptr &&
               (View.Depth == ColourDepth::TrueColour || View.Depth == ColourDepth::Colour256);
  if (!IsSameGrid(frame)) {
    View.IsShownValid = false;
    View.ShownColumns = frame.Columns;
    View.ShownRows = frame.Rows;
    View.IsIce = frame.IsIce;
    View.HasPalette = frame.Palette != nullptr;
    View.Palette = frame.Palette != nullptr ? *frame.Palette : PenPalette{};
  }
  if (!View.IsShownValid || scroll == nullptr || !CanScroll(*scroll)) return RenderWay(cursor, nullptr, out, capacity);
  // Both ways, from the same state: the shorter goes out.
  SaveState(Before);
  const size_t plainCount = RenderWay(cursor, nullptr, out, capacity);
  SaveState(AfterPlain);
  RestoreState(Before);
  const size_t scrolledCapacity = capacity < sizeof ScrolledBytes ? capacity : sizeof ScrolledBytes;
  const size_t scrolledCount = RenderWay(cursor, scroll, ScrolledBytes, scrolledCapacity);
  if (scrolledCount > 0 && (plainCount == 0 || scrolledCount < plainCount)) {
    std::memcpy(out, ScrolledBytes, scrolledCount);
    return scrolledCount;
  }
  RestoreState(AfterPlain);
  return plainCount;
}

}  // namespace

PendingCells Pending = {{}, {}, {}, {}, 0};
ShownCells Shown;
const GridFrame* Drawn = nullptr;

int FindViewLook(uint8_t attribute) {
  const bool isBlinkSteady =
      View.Depth == ColourDepth::Ansi16 && View.Features.IsBlinkBrightBackground && !Drawn->IsIce;
  return FindAttributeLook(View.Depth, isBlinkSteady ? pcscreen::WithoutBlink(attribute) : attribute, Drawn->IsIce);
}

size_t RenderFrame(const uint8_t* cells, int cursorColumn, int cursorRow, char* out, size_t capacity) {
  const GridFrame screen = {cells, kScreenColumns, kScreenRows, false, nullptr};
  const bool isCursorShown = cursorColumn >= 0 && cursorRow >= 0 && cursorColumn < View.Columns &&
                             cursorRow < View.Rows;
  return Render(screen, {isCursorShown, cursorColumn, cursorRow, true}, nullptr, out, capacity);
}

size_t RenderGrid(const GridFrame& frame, const GridScroll* scroll, char* out, size_t capacity) {
  return Render(frame, {false, 0, 0, false}, scroll, out, capacity);
}

}  // namespace terminal

// Frames: the cells that differ from what the terminal shows, sent look by
// look in runs of glyphs, repeats and erases.
#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// The number of columns and rows of the screen that the terminal shows.
int CountVisibleColumns() { return View.Columns < kScreenColumns ? View.Columns : kScreenColumns; }
int CountVisibleRows() { return View.Rows < kScreenRows ? View.Rows : kScreenRows; }

// The number of cells the terminal shows that differ from `cells`.
int CountChangedCells(const uint8_t* cells) {
  int count = 0;
  for (int row = 0; row < CountVisibleRows(); ++row) {
    for (int column = 0; column < CountVisibleColumns(); ++column) {
      const int offset = row * pcscreen::kRowBytes + column * 2;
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

// The look of a cell with `attribute` on this terminal. Where SGR 5 would
// show a bright background instead of blinking (rxvt at 16 colours), a
// blinking cell is sent steady in its own colours: no blink beats a wrong colour.
int FindViewLook(uint8_t attribute) {
  const bool isBlinkSteady = View.Depth == ColourDepth::Ansi16 && View.Features.IsBlinkBrightBackground;
  return FindAttributeLook(View.Depth, isBlinkSteady ? pcscreen::WithoutBlink(attribute) : attribute);
}

// The column after the run of cells of `cells` that starts at `cell`: the
// cells to its right in the same row that look as `cell` does (the same
// glyph in the same look, or with `isBlankRun` any blank in the same look).
// The run ends at its last such cell still to be drawn; cells between that
// the terminal already shows are drawn again as they are.
int FindRunEnd(const uint8_t* cells, int cell, bool isBlankRun) {
  const int row = cell / kScreenColumns;
  const uint8_t shownCode = FindShownCode(View.Depth, cells[cell * 2], cells[cell * 2 + 1]);
  const int look = FindViewLook(cells[cell * 2 + 1]);
  int end = cell % kScreenColumns + 1;
  for (int column = end; column < CountVisibleColumns(); ++column) {
    const int next = row * kScreenColumns + column;
    const uint8_t nextCode = cells[next * 2];
    const uint8_t nextAttribute = cells[next * 2 + 1];
    const bool isSameLook = FindViewLook(nextAttribute) == look;
    const bool isSameGlyph = isBlankRun ? IsBackgroundOnly(View.Depth, nextCode, nextAttribute)
                                        : FindShownCode(View.Depth, nextCode, nextAttribute) == shownCode;
    if (!isSameLook || !isSameGlyph || !(Pending.IsCellPending[next] || View.IsCellKnown[next])) break;
    if (Pending.IsCellPending[next]) end = column + 1;
  }
  return end;
}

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
  const size_t repeatCost = glyphBytes + MeasureCounted(repeatCount - 1, false);
  RunChoice best = {RunWay::Glyph, column + 1};
  if (repeatCount > 1 && repeatCost < glyphBytes * repeatCount) best = {RunWay::Repeat, repeatEnd};

  const bool isErasable = View.Features.HasErase && IsBackgroundOnly(View.Depth, code, attribute) &&
                          IsErasableLook(View.Depth, FindViewLook(attribute));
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
  const size_t eraseCost = MeasureCounted(eraseCount, false) + MeasureCounted(eraseCount, false);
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
  AppendCursorMove(sink, column, row);
  AppendPenChange(sink, View.Depth, View.Pen, FindViewLook(attribute));
  const RunChoice run = ChooseRun(cells, cell);
  const int count = run.EndColumn - column;
  if (run.Way == RunWay::Erase) {
    AppendCounted(sink, count, 'X', false);
  } else {
    AppendCellGlyph(sink, View.Depth, code, attribute);
    if (run.Way == RunWay::Repeat) AppendCounted(sink, count - 1, 'b', false);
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
      const int offset = row * pcscreen::kRowBytes + column * 2;
      if (!isWhole && cells[offset] == View.Shown[offset] && cells[offset + 1] == View.Shown[offset + 1]) continue;
      const uint16_t cell = static_cast<uint16_t>(offset / 2);
      const int look = FindViewLook(cells[offset + 1]);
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
    AppendPenChange(sink, View.Depth, View.Pen, FindFirstPendingLook());
  }
}

}  // namespace

PendingCells Pending = {{}, {}, {}, {}, 0};

size_t RenderFrame(const uint8_t* cells, int cursorColumn, int cursorRow, char* out, size_t capacity) {
  const bool isCursorShown = cursorColumn >= 0 && cursorRow >= 0 && cursorColumn < View.Columns &&
                             cursorRow < View.Rows;
  const bool isCursorSame = isCursorShown == View.IsCursorShown &&
                            (!isCursorShown || (cursorColumn == View.ShownCursorColumn &&
                                                cursorRow == View.ShownCursorRow));
  const bool isWhole = !View.IsShownValid;
  const int changedCount = isWhole ? pcscreen::kScreenCells : CountChangedCells(cells);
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
    AppendCursorMove(sink, cursorColumn, cursorRow);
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

}  // namespace terminal

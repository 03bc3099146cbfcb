// The shortest cursor move: absolute, relative, or writing through a gap of
// cells the terminal already shows in the pen in use.
#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// Adds the shorter of a relative and an absolute move along one axis.
// `from` and `to` are 0-based; `forward` and `backward` are the relative
// finals, `absolute` the final that takes a 1-based position.
void AppendAxisMove(ByteSink& sink, int from, int to, char forward, char backward, char absolute) {
  if (from == to) return;
  char relative[16];
  ByteSink relativeSink = {relative, sizeof relative, 0, false};
  AppendCounted(relativeSink, to > from ? to - from : from - to, to > from ? forward : backward, true);
  char direct[16];
  ByteSink directSink = {direct, sizeof direct, 0, false};
  AppendCounted(directSink, to + 1, absolute, true);
  const ByteSink& chosen = relativeSink.Count <= directSink.Count ? relativeSink : directSink;
  AppendBytes(sink, chosen.Out, chosen.Count);
}

// Whether the cells from `fromColumn` up to `toColumn` of `row` can be
// written over with the pen as it is, to move the cursor across them; adds
// the bytes that takes to `cost`. A cell that shows the pen's look is
// written again as it is; a cell still to be drawn in this frame takes a
// space, which its own drawing replaces later.
bool CanWriteThroughGap(int fromColumn, int toColumn, int row, size_t& cost) {
  // The gap never reaches the terminal's last column, where a wrap would be left pending.
  if (View.Pen < 0 || toColumn >= View.Columns || toColumn > Drawn->Columns) return false;
  cost = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    const int cell = row * Drawn->Columns + column;
    const uint8_t* shown = Shown.Cells + static_cast<size_t>(cell) * 2;
    if (Pending.IsCellPending[cell]) {
      cost += 1;
    } else if (Shown.IsKnown[cell] && FindViewLook(shown[1]) == View.Pen && Shown.OwnFlags[cell] == 0) {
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
    const int cell = row * Drawn->Columns + column;
    if (Pending.IsCellPending[cell]) {
      AppendText(sink, " ");
      Shown.IsKnown[cell] = false;
    } else {
      AppendCellGlyph(sink, View.Depth, Shown.Cells[cell * 2], Shown.Cells[cell * 2 + 1]);
    }
  }
}

}  // namespace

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

// Moves the terminal's cursor to (column, row) with the fewest bytes.
void AppendCursorMove(ByteSink& sink, int column, int row) {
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

}  // namespace terminal

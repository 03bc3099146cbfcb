// Grid frames: the cells that differ from what the terminal shows, look by
// look in runs of glyphs, repeats and erases, after the terminal's own scroll
// of a band of rows where that makes the frame shorter.
//
// As in the screen renderer, only CSI and ESC sequences and UTF-8 glyphs go
// out: no C0 control byte, so the tty's output settings change nothing, and
// no byte of a cell can act as a control.
#include "terminal/grid_renderer.h"

#include <cstring>

#include "terminal_internal.h"

namespace terminal {
namespace {

constexpr int kMaxGridCells = kMaxGridColumns * kMaxGridRows;

// What the renderer knows of the terminal.
struct GridView {
  ColourDepth Depth;
  TerminalFeatures Features;
  ScrollFeatures Scroll;
  int Columns;  // the grid's size: the terminal's, capped
  int Rows;
  bool IsShownValid;  // false: the next frame clears the terminal and draws it whole
  int Pen;            // the look the terminal writes with, or kPenUnknown / kPenDefault
  int CursorColumn;   // where the terminal's cursor is, or kUnknownPosition
  int CursorRow;
};

// The cells the terminal shows, where it shows them.
struct GridCells {
  uint8_t Cells[kMaxGridCells * 2];
  bool IsKnown[kMaxGridCells];  // false: the cell must be drawn (cleared, scrolled in, or never drawn)
};

GridView Grid = {ColourDepth::Ansi16, {false, false}, {false, false, false}, 0, 0, false, kPenUnknown,
                 kUnknownPosition, kUnknownPosition};
GridCells Shown;

// The frame being drawn.
const GridFrame* Drawn = nullptr;

// The colours the terminal's cells were drawn in: cells of the same bytes
// in other colours (another palette, iCE or not) must all be drawn again.
struct DrawnColours {
  bool HasPalette;
  PenPalette Palette;
  bool IsIce;
};
DrawnColours LastColours = {false, {}, false};

// Whether `frame` draws its cells in the colours the last frame used.
bool IsSameColours(const GridFrame& frame) {
  if (frame.IsIce != LastColours.IsIce || (frame.Palette != nullptr) != LastColours.HasPalette) return false;
  return frame.Palette == nullptr || std::memcmp(frame.Palette, &LastColours.Palette, sizeof(PenPalette)) == 0;
}

// What a frame way is tried from, and what each way left.
GridView SavedView;
GridCells SavedCells;
GridView PlainView;
GridCells PlainCells;
char ScrolledBytes[kGridFrameCapacity];

// Copies the renderer's state of the grid's size into `view` and `cells`.
void SaveState(GridView& view, GridCells& cells) {
  view = Grid;
  const size_t count = static_cast<size_t>(Grid.Columns) * Grid.Rows;
  std::memcpy(cells.Cells, Shown.Cells, count * 2);
  std::memcpy(cells.IsKnown, Shown.IsKnown, count);
}

// Puts back a state that SaveState kept.
void RestoreState(const GridView& view, const GridCells& cells) {
  Grid = view;
  const size_t count = static_cast<size_t>(Grid.Columns) * Grid.Rows;
  std::memcpy(Shown.Cells, cells.Cells, count * 2);
  std::memcpy(Shown.IsKnown, cells.IsKnown, count);
}

// The frame's cell at `cell` (row * Columns + column).
const uint8_t* FrameCell(int cell) { return Drawn->Cells + static_cast<size_t>(cell) * 2; }

// The look of a cell with `attribute` in the frame being drawn.
int FindGridLook(uint8_t attribute) { return FindAttributeLook(Grid.Depth, attribute, Drawn->IsIce); }

// Whether the terminal shows `cell` otherwise than the frame has it.
bool IsCellChanged(int cell) {
  const uint8_t* wanted = FrameCell(cell);
  const uint8_t* shown = Shown.Cells + static_cast<size_t>(cell) * 2;
  return !Shown.IsKnown[cell] || wanted[0] != shown[0] || wanted[1] != shown[1];
}

// The digits of `value`.
size_t MeasureNumber(int value) {
  char digits[12];
  return FormatNumber(value, digits);
}

// The bytes of the cells from `fromColumn` up to `toColumn` of `row` written
// again as the terminal shows them, to move the cursor across them; 0 when
// one of them is not known or not in the pen's look.
size_t MeasureWriteThrough(int fromColumn, int toColumn, int row) {
  if (Grid.Pen < 0) return 0;
  size_t cost = 0;
  for (int column = fromColumn; column < toColumn; ++column) {
    const int cell = row * Grid.Columns + column;
    const uint8_t* shown = Shown.Cells + static_cast<size_t>(cell) * 2;
    if (!Shown.IsKnown[cell] || FindGridLook(shown[1]) != Grid.Pen) return 0;
    cost += MeasureGlyph(Grid.Depth, shown[0], shown[1]);
  }
  return cost;
}

// Moves the terminal's cursor to (column, row) with the fewest bytes: an
// absolute move, a relative one, or the cells before it written again.
void MoveGridCursor(ByteSink& sink, int column, int row) {
  if (Grid.CursorColumn == column && Grid.CursorRow == row) return;
  const size_t absoluteCost = 3 + (row != 0 || column != 0 ? MeasureNumber(row + 1) : 0) +
                              (column != 0 ? 1 + MeasureNumber(column + 1) : 0);
  if (Grid.CursorRow == row && Grid.CursorColumn != kUnknownPosition) {
    const int distance = column - Grid.CursorColumn;
    const bool isForward = distance > 0;
    const size_t relativeCost = MeasureCounted(isForward ? distance : -distance, true);
    const size_t columnCost = MeasureCounted(column + 1, true);  // CHA
    const size_t throughCost = isForward ? MeasureWriteThrough(Grid.CursorColumn, column, row) : 0;
    if (throughCost > 0 && throughCost < relativeCost && throughCost < columnCost && throughCost < absoluteCost) {
      for (int at = Grid.CursorColumn; at < column; ++at) {
        const uint8_t* shown = Shown.Cells + static_cast<size_t>(row * Grid.Columns + at) * 2;
        AppendCellGlyph(sink, Grid.Depth, shown[0], shown[1]);
      }
    } else if (relativeCost <= columnCost && relativeCost < absoluteCost) {
      AppendCounted(sink, isForward ? distance : -distance, isForward ? 'C' : 'D', true);
    } else if (columnCost < absoluteCost) {
      AppendCounted(sink, column + 1, 'G', true);
    } else {
      AppendCursorPosition(sink, column, row);
    }
  } else {
    AppendCursorPosition(sink, column, row);
  }
  Grid.CursorColumn = column;
  Grid.CursorRow = row;
}

// Notes that the terminal now shows frame cell `cell`.
void NoteGridCellShown(int cell) {
  const uint8_t* wanted = FrameCell(cell);
  Shown.Cells[cell * 2] = wanted[0];
  Shown.Cells[cell * 2 + 1] = wanted[1];
  Shown.IsKnown[cell] = true;
}

// The column after the run that starts at `column` of `row`: the cells to
// its right in the same look with the same glyph (or with `isBlankRun` any
// blank), up to the last of them that must be drawn.
int FindGridRunEnd(int column, int row, bool isBlankRun) {
  const int first = row * Grid.Columns + column;
  const uint8_t* start = FrameCell(first);
  const int look = FindGridLook(start[1]);
  const uint8_t code = FindShownCode(Grid.Depth, start[0], start[1]);
  int end = column + 1;
  for (int at = column + 1; at < Grid.Columns; ++at) {
    const int cell = row * Grid.Columns + at;
    const uint8_t* next = FrameCell(cell);
    const bool isSameGlyph = isBlankRun ? IsBackgroundOnly(Grid.Depth, next[0], next[1])
                                        : FindShownCode(Grid.Depth, next[0], next[1]) == code;
    if (FindGridLook(next[1]) != look || !isSameGlyph) break;
    if (IsCellChanged(cell)) end = at + 1;
  }
  return end;
}

// Draws the changed cell at (column, row) and the run after it that goes
// out cheaper together; returns the column after what it drew.
int DrawGridRun(ByteSink& sink, int column, int row) {
  const int cell = row * Grid.Columns + column;
  const uint8_t* start = FrameCell(cell);
  const int look = FindGridLook(start[1]);
  MoveGridCursor(sink, column, row);
  AppendPenChange(sink, Grid.Depth, Grid.Pen, look, Drawn->Palette);
  const size_t glyphBytes = MeasureGlyph(Grid.Depth, start[0], start[1]);

  int end = column + 1;
  RunWay way = RunWay::Glyph;
  if (Grid.Features.HasRepeat) {
    const int repeatEnd = FindGridRunEnd(column, row, false);
    const int count = repeatEnd - column;
    if (count > 1 && glyphBytes + MeasureCounted(count - 1, false) < glyphBytes * count) {
      way = RunWay::Repeat;
      end = repeatEnd;
    }
  }
  if (Grid.Features.HasErase && IsBackgroundOnly(Grid.Depth, start[0], start[1]) && IsErasableLook(Grid.Depth, look)) {
    const int eraseEnd = FindGridRunEnd(column, row, true);
    const int count = eraseEnd - column;
    size_t otherCost = 0;
    if (way == RunWay::Repeat && end == eraseEnd) {
      otherCost = glyphBytes + MeasureCounted(count - 1, false);
    } else {
      for (int at = cell; at < cell + count; ++at) otherCost += MeasureGlyph(Grid.Depth, FrameCell(at)[0], FrameCell(at)[1]);
    }
    // The erase leaves the cursor where it was: a move across the cells is charged too.
    if (count > 1 && 2 * MeasureCounted(count, false) < otherCost) {
      way = RunWay::Erase;
      end = eraseEnd;
    }
  }
  if (way == RunWay::Erase) {
    AppendCounted(sink, end - column, 'X', false);
  } else {
    AppendCellGlyph(sink, Grid.Depth, start[0], start[1]);
    if (way == RunWay::Repeat) AppendCounted(sink, end - column - 1, 'b', false);
  }
  for (int at = cell; at < row * Grid.Columns + end; ++at) NoteGridCellShown(at);
  if (way == RunWay::Erase) {
    Grid.CursorColumn = column;
    Grid.CursorRow = row;
  } else if (end >= Grid.Columns || (way == RunWay::Repeat && end + 1 == Grid.Columns)) {
    // In the last column a wrap is pending, which terminals resolve differently.
    Grid.CursorColumn = kUnknownPosition;
    Grid.CursorRow = kUnknownPosition;
  } else {
    Grid.CursorColumn = end;
    Grid.CursorRow = row;
  }
  return end;
}

// The changed cells by look, each look's in reading order, as the screen
// renderer keeps them: a change of pen costs more than a cursor move, so
// the cells go out pen by pen.
constexpr int kGridLookCount = 512;  // an attribute, and the bright background of iCE
constexpr uint32_t kNoGridCell = 0xFFFFFFFF;
struct GridPending {
  uint32_t First[kGridLookCount];
  uint32_t Last[kGridLookCount];
  uint32_t Next[kMaxGridCells];
};
GridPending ChangedByLook;

// Collects the changed cells under their looks.
void CollectChangedCells() {
  for (uint32_t& first : ChangedByLook.First) first = kNoGridCell;
  const int count = Grid.Columns * Grid.Rows;
  for (int cell = 0; cell < count; ++cell) {
    if (!IsCellChanged(cell)) continue;
    const int look = FindGridLook(FrameCell(cell)[1]) & (kGridLookCount - 1);
    const uint32_t at = static_cast<uint32_t>(cell);
    if (ChangedByLook.First[look] == kNoGridCell) {
      ChangedByLook.First[look] = at;
    } else {
      ChangedByLook.Next[ChangedByLook.Last[look]] = at;
    }
    ChangedByLook.Last[look] = at;
    ChangedByLook.Next[at] = kNoGridCell;
  }
}

// Draws the changed cells of look `look` in reading order; a run may take several at once.
void DrawLook(ByteSink& sink, int look) {
  for (uint32_t cell = ChangedByLook.First[look]; cell != kNoGridCell; cell = ChangedByLook.Next[cell]) {
    if (IsCellChanged(static_cast<int>(cell))) {
      DrawGridRun(sink, static_cast<int>(cell) % Grid.Columns, static_cast<int>(cell) / Grid.Columns);
    }
  }
  ChangedByLook.First[look] = kNoGridCell;
}

// Draws every changed cell: those of the pen in use first, then the look
// of the first cell left in reading order, and so on.
void DrawChangedCells(ByteSink& sink) {
  CollectChangedCells();
  for (;;) {
    if (Grid.Pen >= 0 && Grid.Pen < kGridLookCount && ChangedByLook.First[Grid.Pen] != kNoGridCell) {
      DrawLook(sink, Grid.Pen);
      continue;
    }
    int first = -1;
    for (int look = 0; look < kGridLookCount; ++look) {
      const uint32_t at = ChangedByLook.First[look];
      if (at != kNoGridCell && (first < 0 || at < ChangedByLook.First[first])) first = look;
    }
    if (first < 0) return;
    DrawLook(sink, first);  // its first run sets the pen
  }
}

// The number of cells that must be drawn.
int CountChangedGridCells() {
  int count = 0;
  for (int cell = 0; cell < Grid.Columns * Grid.Rows; ++cell) count += IsCellChanged(cell) ? 1 : 0;
  return count;
}

// Whether `scroll` is a band the terminal can move, by fewer rows than it has.
bool CanScroll(const GridScroll& scroll) {
  const bool hasWay = Grid.Scroll.HasScrollCount || Grid.Scroll.HasIndex;
  const int height = scroll.Bottom - scroll.Top + 1;
  const int amount = scroll.Amount > 0 ? scroll.Amount : -scroll.Amount;
  return Grid.Scroll.HasScrollRegion && hasWay && scroll.Top >= 0 && scroll.Bottom < Grid.Rows && height > 1 &&
         amount > 0 && amount < height;
}

// Sends the terminal's scroll of the band and moves the renderer's picture with it.
void SendScroll(ByteSink& sink, const GridScroll& scroll) {
  const int amount = scroll.Amount > 0 ? scroll.Amount : -scroll.Amount;
  AppendText(sink, "\x1b[");
  AppendNumber(sink, scroll.Top + 1);
  AppendText(sink, ";");
  AppendNumber(sink, scroll.Bottom + 1);
  AppendText(sink, "r");
  Grid.CursorColumn = kUnknownPosition;  // the region's change homes the cursor in some terminals only
  Grid.CursorRow = kUnknownPosition;
  if (Grid.Scroll.HasScrollCount) {
    AppendCounted(sink, amount, scroll.Amount > 0 ? 'S' : 'T', true);
  } else {
    AppendCursorPosition(sink, 0, scroll.Amount > 0 ? scroll.Bottom : scroll.Top);
    for (int i = 0; i < amount; ++i) AppendText(sink, scroll.Amount > 0 ? "\x1b" "D" : "\x1b" "M");
  }
  AppendText(sink, "\x1b[r");
  const size_t rowBytes = static_cast<size_t>(Grid.Columns) * 2;
  if (scroll.Amount > 0) {
    for (int row = scroll.Top; row <= scroll.Bottom; ++row) {
      const int from = row + amount;
      bool* known = Shown.IsKnown + static_cast<size_t>(row) * Grid.Columns;
      if (from <= scroll.Bottom) {
        std::memcpy(Shown.Cells + row * rowBytes, Shown.Cells + from * rowBytes, rowBytes);
        std::memcpy(known, Shown.IsKnown + static_cast<size_t>(from) * Grid.Columns, Grid.Columns);
      } else {
        std::memset(known, 0, Grid.Columns);
      }
    }
  } else {
    for (int row = scroll.Bottom; row >= scroll.Top; --row) {
      const int from = row - amount;
      bool* known = Shown.IsKnown + static_cast<size_t>(row) * Grid.Columns;
      if (from >= scroll.Top) {
        std::memcpy(Shown.Cells + row * rowBytes, Shown.Cells + from * rowBytes, rowBytes);
        std::memcpy(known, Shown.IsKnown + static_cast<size_t>(from) * Grid.Columns, Grid.Columns);
      } else {
        std::memset(known, 0, Grid.Columns);
      }
    }
  }
}

// One way of sending the frame: whole, or the changes after `scroll` when given.
size_t RenderWay(const GridScroll* scroll, char* out, size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  const bool isWhole = !Grid.IsShownValid;
  if (isWhole) {
    std::memset(Shown.IsKnown, 0, static_cast<size_t>(Grid.Columns) * Grid.Rows);
  } else if (scroll != nullptr) {
    SendScroll(sink, *scroll);
  }
  const int changed = CountChangedGridCells();
  if (!isWhole && changed == 0 && sink.Count == 0) return 0;
  const bool isSynchronized = changed >= kSynchronizedCellCount;
  if (isSynchronized) AppendText(sink, kBeginSynchronized);
  if (isWhole) {
    AppendText(sink, kHideCursor);
    AppendText(sink, kClearTerminal);
    Grid.Pen = FindResetPen(Grid.Depth);
    Grid.CursorColumn = 0;
    Grid.CursorRow = 0;
  }
  DrawChangedCells(sink);
  if (isSynchronized) AppendText(sink, kEndSynchronized);
  if (sink.IsFull) {
    Grid.IsShownValid = false;
    return 0;
  }
  Grid.IsShownValid = true;
  return sink.Count;
}

}  // namespace

void ResetGrid(ColourDepth depth, int columns, int rows, TerminalFeatures features, ScrollFeatures scroll) {
  Grid.Depth = depth;
  Grid.Features = features;
  Grid.Scroll = scroll;
  Grid.Columns = columns < 0 ? 0 : (columns > kMaxGridColumns ? kMaxGridColumns : columns);
  Grid.Rows = rows < 0 ? 0 : (rows > kMaxGridRows ? kMaxGridRows : rows);
  Grid.IsShownValid = false;
  Grid.Pen = kPenUnknown;
  Grid.CursorColumn = kUnknownPosition;
  Grid.CursorRow = kUnknownPosition;
}

size_t RenderGrid(const GridFrame& frame, const GridScroll* scroll, char* out, size_t capacity) {
  if (frame.Columns != Grid.Columns || frame.Rows != Grid.Rows) return 0;
  Drawn = &frame;
  if (!IsSameColours(frame)) {
    Grid.IsShownValid = false;
    LastColours = {frame.Palette != nullptr, frame.Palette != nullptr ? *frame.Palette : PenPalette{}, frame.IsIce};
  }
  if (!Grid.IsShownValid || scroll == nullptr || !CanScroll(*scroll)) return RenderWay(nullptr, out, capacity);
  // Both ways, from the same state: the shorter goes out.
  SaveState(SavedView, SavedCells);
  const size_t plainCount = RenderWay(nullptr, out, capacity);
  SaveState(PlainView, PlainCells);
  RestoreState(SavedView, SavedCells);
  const size_t scrolledCount = RenderWay(scroll, ScrolledBytes, capacity < sizeof ScrolledBytes ? capacity : sizeof ScrolledBytes);
  if (scrolledCount > 0 && (plainCount == 0 || scrolledCount < plainCount)) {
    std::memcpy(out, ScrolledBytes, scrolledCount);
    return scrolledCount;
  }
  RestoreState(PlainView, PlainCells);
  return plainCount;
}

}  // namespace terminal

// The terminal's own scroll of a band of rows (a scroll region and a counted
// scroll, or an index a row at a time), so that a scroll of a few rows costs
// the new rows only; what the terminal shows moves with it.
#include <cstring>

#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {
namespace {

// Moves the rows of the band as the terminal's scroll moves them; rows
// scrolled in are not known.
void MoveShownRows(const GridScroll& scroll, int amount) {
  const int columns = Drawn->Columns;
  const size_t rowBytes = static_cast<size_t>(columns) * 2;
  const bool isUp = scroll.Amount > 0;
  for (int step = 0; step <= scroll.Bottom - scroll.Top; ++step) {
    // Up: from the top down, each row taking the one below; down: the other way.
    const int row = isUp ? scroll.Top + step : scroll.Bottom - step;
    const int from = isUp ? row + amount : row - amount;
    bool* known = Shown.IsKnown + static_cast<size_t>(row) * columns;
    if (from >= scroll.Top && from <= scroll.Bottom) {
      std::memcpy(Shown.Cells + row * rowBytes, Shown.Cells + from * rowBytes, rowBytes);
      std::memcpy(known, Shown.IsKnown + static_cast<size_t>(from) * columns, columns);
      const size_t to = static_cast<size_t>(row) * columns;
      const size_t source = static_cast<size_t>(from) * columns;
      std::memcpy(Shown.OwnFlags + to, Shown.OwnFlags + source, columns);
      std::memcpy(Shown.OwnForegrounds + to, Shown.OwnForegrounds + source, columns * sizeof(pcscreen::Rgb));
      std::memcpy(Shown.OwnBackgrounds + to, Shown.OwnBackgrounds + source, columns * sizeof(pcscreen::Rgb));
    } else {
      std::memset(known, 0, columns);
    }
  }
}

}  // namespace

bool CanScroll(const GridScroll& scroll) {
  const bool hasWay = View.Scroll.HasScrollCount || View.Scroll.HasIndex;
  const int height = scroll.Bottom - scroll.Top + 1;
  const int amount = scroll.Amount > 0 ? scroll.Amount : -scroll.Amount;
  const int rows = View.Rows < Drawn->Rows ? View.Rows : Drawn->Rows;
  return View.Scroll.HasScrollRegion && hasWay && scroll.Top >= 0 && scroll.Bottom < rows && height > 1 &&
         amount > 0 && amount < height;
}

void SendScroll(ByteSink& sink, const GridScroll& scroll) {
  const int amount = scroll.Amount > 0 ? scroll.Amount : -scroll.Amount;
  AppendText(sink, "\x1b[");
  AppendNumber(sink, scroll.Top + 1);
  AppendText(sink, ";");
  AppendNumber(sink, scroll.Bottom + 1);
  AppendText(sink, "r");
  View.CursorColumn = kUnknownPosition;  // the region's change homes the cursor in some terminals only
  View.CursorRow = kUnknownPosition;
  if (View.Scroll.HasScrollCount) {
    AppendCounted(sink, amount, scroll.Amount > 0 ? 'S' : 'T', true);
  } else {
    AppendCursorPosition(sink, 0, scroll.Amount > 0 ? scroll.Bottom : scroll.Top);
    for (int i = 0; i < amount; ++i) AppendText(sink, scroll.Amount > 0 ? "\x1b" "D" : "\x1b" "M");
  }
  AppendText(sink, "\x1b[r");
  MoveShownRows(scroll, amount);
}

}  // namespace terminal

// The cell store on a terminal emulator: glyphs, colours at the terminal's
// depth, and frames that send only what changed, with the fewest bytes found
// for each cursor move and colour change.
//
// Only CSI sequences and UTF-8 glyphs go out in a frame: no C0 control byte,
// so no output setting of the tty (ONLCR and the like) changes what a frame
// does, and no byte of the store can act as a control.
//
// This file holds the renderer's view of the terminal, its reset, the exit
// bytes, whole pictures, and the text, numbers and counted sequences that
// every frame is written with; pen.cpp, cursor_motion.cpp, frame_diff.cpp
// and terminal_scroll.cpp hold the rest.
#include "terminal/renderer.h"
#include "terminal_internal.h"

namespace terminal {

TerminalView View = {.Depth = ColourDepth::Ansi16,
                     .Features = {false, false},
                     .Scroll = {false, false, false},
                     .Columns = kScreenColumns,
                     .Rows = kScreenRows,
                     .ShownColumns = 0,
                     .ShownRows = 0,
                     .IsShownValid = false,
                     .IsIce = false,
                     .HasPalette = false,
                     .Palette = {},
                     .Pen = kPenUnknown,
                     .OwnPen = {},
                     .CursorColumn = kUnknownPosition,
                     .CursorRow = kUnknownPosition,
                     .IsCursorShown = false,
                     .ShownCursorColumn = 0,
                     .ShownCursorRow = 0};

// Adds a NUL-terminated text without its NUL.
void AppendText(ByteSink& sink, const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  AppendBytes(sink, text, length);
}

// Adds `value` in decimal.
void AppendNumber(ByteSink& sink, int value) {
  char digits[12];
  AppendBytes(sink, digits, FormatNumber(value, digits));
}

void AppendCounted(ByteSink& sink, int count, char final, bool isOneImplied) {
  AppendText(sink, "\x1b[");
  if (!isOneImplied || count != 1) AppendNumber(sink, count);
  AppendBytes(sink, &final, 1);
}

void ResetRenderer(ColourDepth depth, int terminalColumns, int terminalRows, TerminalFeatures features,
                   ScrollFeatures scroll) {
  View.Depth = depth;
  View.Features = features;
  View.Scroll = scroll;
  View.Columns = terminalColumns > 0 ? terminalColumns : 0;
  View.Rows = terminalRows > 0 ? terminalRows : 0;
  View.IsShownValid = false;
  View.Pen = kPenUnknown;
  View.CursorColumn = kUnknownPosition;
  View.CursorRow = kUnknownPosition;
  View.IsCursorShown = false;
}

size_t MakeCursorStyleReset(int style, char* out) {
  if (style < 0 || style > kMaxCursorStyle) return 0;
  ByteSink sink = {out, kCursorStyleResetRoom, 0, false};
  AppendText(sink, "\x1b[");
  AppendNumber(sink, style);
  AppendText(sink, " q");
  return sink.Count;
}

size_t RenderExit(char* out, size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  AppendText(sink, kResetBytes);
  // The style is given back only where it is known, and so only where the frames changed it.
  char style[kCursorStyleResetRoom];
  AppendBytes(sink, style, MakeCursorStyleReset(View.Features.CursorStyle, style));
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
      const uint8_t* cell = cells + row * pcscreen::kRowBytes + column * 2;
      AppendPenChange(sink, depth, pen, FindAttributeLook(depth, cell[1], isIce));
      AppendCellGlyph(sink, depth, cell[0], cell[1]);
    }
    AppendText(sink, kResetAttributes);
    AppendText(sink, "\n");
    pen = FindResetPen(depth);
  }
  return sink.IsFull ? 0 : sink.Count;
}

}  // namespace terminal

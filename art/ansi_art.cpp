// Reading ANSI art: a small state machine (text, escape, control sequence)
// over the art's bytes with a cursor and a pen, as ANSI.SYS drew them over
// the BIOS teletype, onto a canvas as wide as the art and as tall as it
// reaches; only the rows of the window asked for are kept.
//
// Choices, made for the art as the DOS editors save it:
// - Wrapping is immediate, as on DOS: a character in the last column moves
//   the cursor to column 0 of the next row at once. So a full row followed
//   by CR LF leaves an empty row, as DOS showed it.
// - TAB goes to the next multiple of 8, wrapping past the last column.
// - LF also goes back to column 0, as art saved with bare LFs expects
//   (ANSI.SYS keeps the column).
// - Every other byte below 0x20 (bell, backspace) is drawn as its glyph;
//   the editors use them as pictures.
// - SGR 7 draws the background colour as the foreground and the foreground
//   as the background, the bright bit staying on the foreground (ANSI.SYS
//   sets 0x70); only SGR 0 ends it. SGR 8 does as ANSI.SYS does: the
//   foreground takes the background's colour, not bright, once; a later
//   colour shows again. SGR 4 is skipped (ANSI.SYS gives a blue foreground
//   on a colour display).
// - Colours past the 16: PabloDraw's ESC [ 0 ; R ; G ; B t (background) and
//   ESC [ 1 ; R ; G ; B t (foreground), SGR 38;2;R;G;B and 48;2;R;G;B, and
//   38;5;N and 48;5;N of xterm's 256 (its 16, the 6 x 6 x 6 cube, the 24
//   greys) give a cell its own RGB; its attribute holds the nearest of the
//   16 (of the 8 for a background, so that no blink comes of it).
// - ANSI music, ESC [ M or ESC [ N without parameters followed by printable
//   text up to a 0x0E byte, is consumed, not drawn. Without the 0x0E before
//   a byte that music cannot hold, the sequence was no music and is skipped.
// - In PCBoard's dialect @Xbf sets the attribute from two hexadecimal digits
//   (background with the blink bit, then foreground), @CLS@ clears the art
//   and @POS:n@ moves to column n (from 1); any other @ is text.
// - Erasing fills with spaces in the current attribute, as ANSI.SYS does.
//   ESC [ 0 J and ESC [ 1 J erase below and above the cursor within the 25
//   rows that end at the lowest row the cursor has been on (rows 0 to 24
//   until it goes further), as DOS scrolled them.
// - ESC [ 2 J clears the whole art, not only the last 25 rows, and homes the
//   cursor: the art starts again on a fresh screen, as DOS showed a cleared
//   screen with nothing kept above it. Cursor positions count from the art's
//   first row, as the art viewers take them.
// - Unknown sequences, private ones (ESC [ ? 7 h) and other SGR codes are
//   skipped (38 and 48 with a colour of a form not known, with it); a
//   control byte inside a sequence ends it and is then read as text.
#include <algorithm>
#include <cstring>

#include "art/ansi_playback.h"
#include "art/sauce.h"
#include "art_internal.h"
#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"

namespace art {
namespace {

using pcscreen::kScreenRows;

// Bounds that keep the numbers small whatever the bytes say; the cursor
// stays above kMaxCursorRow.
constexpr int kMaxParams = 16;
constexpr int kMaxParamValue = 9999;

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr int kTabStop = 8;
constexpr uint8_t kMusicEnd = 0x0E;
// Notes held before the 0x0E; longer music than this is taken for text.
// The same bound holds for a whole file and a playback fed a byte at a
// time, so that both draw alike.
constexpr int kMaxMusicBytes = 4096;

enum class ParseState : uint8_t {
  Text,      // characters and the control bytes CR, LF, SUB and ESC
  Escape,    // after ESC: '[' starts a sequence
  Sequence,  // after ESC [: parameters, then the final byte
  Music,     // after ESC [ M or ESC [ N: notes held until the 0x0E that makes them music
};

// What a cell is filled with: a character in an attribute, and the colours
// of its own it carries (Own: kOwnForeground, kOwnBackground), with them.
struct CellPaint {
  uint8_t Code;
  uint8_t Attribute;
  uint8_t Own;
  CellRgb Colours;  // meaningful where Own says so
};

// What one row of the window holds, kept so that an erase or a clear costs
// no more than the cells that hold something: every cell outside the
// columns [SpanStart, SpanEnd) is Fill, and is written
// into the canvas only once the art is read; the cells inside are in the
// canvas already. A row whose Generation is not the reader's has been
// cleared since and holds its clear's fill alone; one in the pending range
// of erased rows with an older FillStamp holds that range's fill alone.
struct RowState {
  uint32_t Generation;
  uint32_t FillStamp;  // the pending range last taken, or 0
  int16_t SpanStart;
  int16_t SpanEnd;  // SpanStart when no cell differs from the fill
  CellPaint Fill;
};

// The whole rows the last erase of the display filled, art rows From to
// To - 1: each row takes the fill when next used, so that erasing the 25
// rows again, in any colour, costs nothing more.
struct ErasedRows {
  int From;
  int To;  // From when there is none
  CellPaint Fill;
  uint32_t Stamp;
};

// The reader's canvas, cursor, pen and sequence in progress.
struct ArtReader {
  Canvas* Target;
  int Width;
  RowWindow Window;
  uint32_t Generation;     // this art's clears, from past every earlier art's: rows of older generations are cleared
  CellPaint ClearFill;     // spaces in the pen at the last clear: what rows 0 to 24 hold
  uint64_t CellWrites;     // cells written into the canvas, for the bound on the work
  ErasedRows Pending;      // rows erased whole, not yet taken by each row
  uint32_t Stamp;          // the ranges of erased rows so far
  int ArtHeight;       // one past the lowest row holding a cell that shows
  int Column;          // 0-based, below Width
  int Row;             // 0-based, below kMaxCursorRow
  int LowestRow;       // the lowest row the cursor has been on
  int SavedColumn;
  int SavedRow;
  uint8_t Foreground;  // attribute colour 0-7
  uint8_t Background;
  bool IsBold;
  bool IsBlink;
  bool IsReverse;
  uint8_t OwnColours;  // kOwnForeground, kOwnBackground: the pen's colours that are RGB
  pcscreen::Rgb OwnForeground;
  pcscreen::Rgb OwnBackground;
  ParseState State;
  int Params[kMaxParams];  // -1 where a parameter was left out
  int ParamIndex;          // the parameter being read
  bool IsIgnored;          // a private or intermediate byte: the sequence does nothing
  bool IsMusicStart;       // the sequence just run was ESC [ M or ESC [ N
  int MusicLength;         // the notes held in MusicBytes, not yet known to be music
  int WidestColumn;        // one past the rightmost column a character was drawn in
  bool IsEnded;            // the end-of-file byte was read: nothing after it is art
  bool IsFollowing;        // a playback: the window follows the screen down, past the rows it holds
  bool IsAnimated;         // the cursor went back up, or the screen was cleared, after it was filled
  AnsiDialect Dialect;
};

ArtReader Reader;
// Held apart from the reader, which StartReader resets by value.
uint8_t MusicBytes[kMaxMusicBytes];
RowState Rows[kMaxRows];  // the window's rows, by their place in it
uint64_t LastCellWrites;  // Reader.CellWrites of the last art read
uint32_t LastGeneration;  // the last art's last generation: every row's is at most this, so none is the next art's
uint64_t BytesRead;            // every reading's bytes together
uint32_t ReadingCount;         // the readings started, each art's and each playback's
uint32_t ContinuableReading;   // the reading DrawMoreAnsiArt may go on with; 0 for none

// Sets the pen to ANSI.SYS's start: grey on black.
void ResetPen() {
  Reader.Foreground = pcscreen::ForegroundOf(pcscreen::kBlankAttribute);
  Reader.Background = pcscreen::BackgroundOf(pcscreen::kBlankAttribute);
  Reader.IsBold = false;
  Reader.IsBlink = false;
  Reader.IsReverse = false;
  Reader.OwnColours = 0;
}

// xterm's colour `index` (0-255): its 16 as the VGA's, the 6 x 6 x 6 cube, the 24 greys.
pcscreen::Rgb FindXtermColour(int index) {
  if (index < 16) return pcscreen::kVgaColours[pcscreen::ColourOfAnsi(index)].Exact;
  if (index >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  const auto level = [](int step) { return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// Gives the pen an RGB foreground or background, and the canvas the reach it takes.
void SetOwnColour(bool isForeground, const pcscreen::Rgb& colour, ColourReach reach) {
  if (isForeground) {
    Reader.OwnForeground = colour;
    Reader.OwnColours |= kOwnForeground;
  } else {
    Reader.OwnBackground = colour;
    Reader.OwnColours |= kOwnBackground;
  }
  if (reach > Reader.Target->Reach) Reader.Target->Reach = reach;
}

// The attribute byte the pen draws with: an RGB colour as its nearest.
uint8_t FindPenAttribute() {
  int foreground = Reader.Foreground | (Reader.IsBold ? pcscreen::kBrightBit : 0);
  int background = Reader.Background;
  if ((Reader.OwnColours & kOwnForeground) != 0) foreground = FindNearestColour(Reader.OwnForeground, 16);
  if ((Reader.OwnColours & kOwnBackground) != 0) background = FindNearestColour(Reader.OwnBackground, 8);
  if (Reader.IsReverse) {
    const int swapped = background | (foreground & pcscreen::kBrightBit);
    background = foreground & ~pcscreen::kBrightBit;
    foreground = swapped;
  }
  return pcscreen::MakeAttribute(foreground, background, Reader.IsBlink);
}

// The pen's own colours as the cell shows them (reverse swaps them), in `colours`.
uint8_t FindPenOwnColours(CellRgb& colours) {
  uint8_t own = Reader.OwnColours;
  colours = {Reader.OwnForeground, Reader.OwnBackground};
  if (own == 0 || !Reader.IsReverse) return own;
  colours = {Reader.OwnBackground, Reader.OwnForeground};
  // A colour of the attribute swapped with an RGB one is given as RGB too, so the pair stays whole.
  const int bright = Reader.IsBold ? pcscreen::kBrightBit : 0;
  if ((own & kOwnForeground) == 0) colours.Background = pcscreen::kVgaColours[Reader.Foreground].Exact;
  if ((own & kOwnBackground) == 0) colours.Foreground = pcscreen::kVgaColours[Reader.Background | bright].Exact;
  return kOwnForeground | kOwnBackground;
}

// SGR 8 as ANSI.SYS does it: the foreground as shown takes the background's
// colour, not bright, once; a later colour shows again.
void ConcealPen() {
  const uint8_t attribute = FindPenAttribute();
  CellRgb colours;
  const uint8_t own = FindPenOwnColours(colours);
  Reader.IsReverse = false;
  Reader.IsBold = false;
  Reader.Foreground = pcscreen::BackgroundOf(attribute);
  Reader.Background = pcscreen::BackgroundOf(attribute);
  Reader.OwnColours = 0;
  if ((own & kOwnBackground) != 0) {
    SetOwnColour(true, colours.Background, Reader.Target->Reach);
    SetOwnColour(false, colours.Background, Reader.Target->Reach);
  }
}

// The paint of `code` drawn by the pen, its own colours as the cell shows them.
CellPaint FindPenPaint(uint8_t code) {
  CellPaint paint = {code, FindPenAttribute(), 0, {}};
  paint.Own = FindPenOwnColours(paint.Colours);
  return paint;
}

// Whether a cell of `paint` shows nothing: a blank cell, on no background of its own but black.
bool IsBlankPaint(const CellPaint& paint) {
  const pcscreen::Rgb& background = paint.Colours.Background;
  const bool isBlackBackground = (paint.Own & kOwnBackground) == 0 ||
                                 (background.Red == 0 && background.Green == 0 && background.Blue == 0);
  return IsBlankCell(paint.Code, paint.Attribute) && isBlackBackground;
}

// Whether two paints fill cells alike.
bool IsSamePaint(const CellPaint& left, const CellPaint& right) {
  if (left.Code != right.Code || left.Attribute != right.Attribute || left.Own != right.Own) return false;
  const auto isSame = [](const pcscreen::Rgb& a, const pcscreen::Rgb& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
  };
  return ((left.Own & kOwnForeground) == 0 || isSame(left.Colours.Foreground, right.Colours.Foreground)) &&
         ((left.Own & kOwnBackground) == 0 || isSame(left.Colours.Background, right.Colours.Background));
}

// Spaces in the blank attribute: a row not yet drawn on.
constexpr CellPaint kBlankPaint = {' ', pcscreen::kBlankAttribute, 0, {}};

// The state of art row `row`, brought up to the last clear; null when the
// window does not hold the row.
RowState* TakeRow(int row) {
  const int held = row - Reader.Window.FirstRow;
  if (held < 0 || held >= Reader.Window.RowCount) return nullptr;
  RowState& state = Rows[held];
  if (state.Generation != Reader.Generation) {
    // A clear left spaces in its pen on the fresh screen's 25 rows, nothing below.
    state.Generation = Reader.Generation;
    state.SpanStart = 0;
    state.SpanEnd = 0;
    state.Fill = row < kScreenRows ? Reader.ClearFill : kBlankPaint;
    state.FillStamp = 0;
  }
  const ErasedRows& pending = Reader.Pending;
  if (row >= pending.From && row < pending.To && state.FillStamp < pending.Stamp) {
    state.SpanStart = 0;
    state.SpanEnd = 0;
    state.Fill = pending.Fill;
    state.FillStamp = pending.Stamp;
  }
  return &state;
}

// The canvas's first cell of the window's row `held`, row by row.
size_t FindRowCell(const RowState& state) {
  const size_t held = static_cast<size_t>(&state - Rows);
  return held * static_cast<size_t>(Reader.Width);
}

// Writes columns `from` to `to` - 1 of the row in `paint`.
void FillColumns(const RowState& state, int from, int to, const CellPaint& paint) {
  if (from >= to) return;
  Canvas& canvas = *Reader.Target;
  const size_t first = FindRowCell(state);
  for (size_t cell = first + static_cast<size_t>(from); cell < first + static_cast<size_t>(to); ++cell) {
    canvas.Cells[cell * 2] = paint.Code;
    canvas.Cells[cell * 2 + 1] = paint.Attribute;
    canvas.OwnColours[cell] = paint.Own;
    if (paint.Own != 0) canvas.Colours[cell] = paint.Colours;
  }
  Reader.CellWrites += static_cast<uint64_t>(to - from);
}

// Widens the row's span to take in columns `from` to `to` - 1, which the
// caller writes, writing the fill into the columns between them and the span.
void WidenSpan(RowState& state, int from, int to) {
  if (state.SpanStart == state.SpanEnd) {
    state.SpanStart = static_cast<int16_t>(from);
    state.SpanEnd = static_cast<int16_t>(to);
    return;
  }
  FillColumns(state, to, state.SpanStart, state.Fill);
  FillColumns(state, state.SpanEnd, from, state.Fill);
  state.SpanStart = static_cast<int16_t>(std::min<int>(state.SpanStart, from));
  state.SpanEnd = static_cast<int16_t>(std::max<int>(state.SpanEnd, to));
}

// Writes one cell; a cell that shows makes the art reach its row.
void PutCell(int column, int row, const CellPaint& paint) {
  if (!IsBlankPaint(paint)) Reader.ArtHeight = std::max(Reader.ArtHeight, row + 1);
  RowState* state = TakeRow(row);
  if (state == nullptr) return;
  WidenSpan(*state, column, column + 1);
  FillColumns(*state, column, column + 1, paint);
}

// The first row of the screen that erasing reaches: the 25 rows that end at
// the lowest row the cursor has reached, as DOS scrolled them.
int FindScreenTop() { return Reader.LowestRow >= kScreenRows ? Reader.LowestRow - (kScreenRows - 1) : 0; }

// Fills columns `from` to `to` (inclusive, held to the art's columns) of `row`
// with spaces in the pen's attribute. Only the cells that hold something
// other than the row's fill are written: a whole row becomes its fill, and
// an erase in the fill's own colours narrows the span.
void EraseLine(int row, int from, int to) {
  const CellPaint paint = FindPenPaint(' ');
  from = std::max(from, 0);
  to = std::min(to, Reader.Width - 1) + 1;  // one past the last column
  if (from >= to) return;
  if (!IsBlankPaint(paint)) Reader.ArtHeight = std::max(Reader.ArtHeight, row + 1);
  RowState* state = TakeRow(row);
  if (state == nullptr) return;
  if (from == 0 && to == Reader.Width) {
    state->Fill = paint;
    state->SpanStart = 0;
    state->SpanEnd = 0;
    return;
  }
  if (IsSamePaint(state->Fill, paint)) {
    // The span loses the ends the erase covers; what stays inside it is written.
    if (from <= state->SpanStart) state->SpanStart = static_cast<int16_t>(std::max<int>(state->SpanStart, to));
    if (to >= state->SpanEnd) state->SpanEnd = static_cast<int16_t>(std::min<int>(state->SpanEnd, from));
    if (state->SpanStart >= state->SpanEnd) {
      state->SpanStart = 0;
      state->SpanEnd = 0;
      return;
    }
    FillColumns(*state, std::max<int>(from, state->SpanStart), std::min<int>(to, state->SpanEnd), paint);
    return;
  }
  WidenSpan(*state, from, to);
  FillColumns(*state, from, to, paint);
}

// Fills art rows `from` to `to` - 1 whole with spaces in the pen's
// attribute: they become the pending range, and the rows of the range
// before that this one leaves out take that range's fill first.
void EraseRows(int from, int to) {
  if (from >= to) return;
  const CellPaint paint = FindPenPaint(' ');
  if (!IsBlankPaint(paint)) Reader.ArtHeight = std::max(Reader.ArtHeight, to);
  ErasedRows& pending = Reader.Pending;
  if (pending.From < from || pending.To > to) {
    for (int row = pending.From; row < pending.To; ++row) {
      if (row < from || row >= to) TakeRow(row);
    }
  }
  pending = ErasedRows{.From = from, .To = to, .Fill = paint, .Stamp = ++Reader.Stamp};
}

// Writes the fill outside the row's span into the canvas. Every cell is in
// the canvas then, and the span says so: a reading that goes on, or the
// next frame of a playback, finishes the row again for nothing.
void FinishRow(RowState& state) {
  if (state.SpanStart == state.SpanEnd) {
    FillColumns(state, 0, Reader.Width, state.Fill);
  } else {
    FillColumns(state, 0, state.SpanStart, state.Fill);
    FillColumns(state, state.SpanEnd, Reader.Width, state.Fill);
  }
  state.SpanStart = 0;
  state.SpanEnd = static_cast<int16_t>(Reader.Width);
}

// Writes every row of the window down to `height` into the canvas. Costs
// the canvas once, whatever the art did.
void FinishRows(int height) {
  for (int held = 0; held < height; ++held) FinishRow(*TakeRow(Reader.Window.FirstRow + held));
}

// Copies the cells of the window's row `from` to its row `to`.
void CopyHeldRow(int from, int to) {
  Canvas& canvas = *Reader.Target;
  const size_t width = static_cast<size_t>(Reader.Width);
  std::copy_n(canvas.Cells + from * width * 2, width * 2, canvas.Cells + to * width * 2);
  std::copy_n(canvas.OwnColours + from * width, width, canvas.OwnColours + to * width);
  std::copy_n(canvas.Colours + from * width, width, canvas.Colours + to * width);
}

// For a playback past the window's last row: drops the rows above the
// screen the cursor is on, so that the window holds the screen again.
void FollowScreen() {
  const int top = Reader.LowestRow - (kScreenRows - 1);
  const int dropped = top - Reader.Window.FirstRow;
  const int kept = std::max(Reader.Window.RowCount - dropped, 0);
  for (int held = 0; held < kept; ++held) {
    Rows[held] = Rows[held + dropped];
    CopyHeldRow(held + dropped, held);
  }
  // The rows below start blank, as rows of an earlier art do.
  for (int held = kept; held < Reader.Window.RowCount; ++held) Rows[held].Generation = 0;
  Reader.Window.FirstRow = top;
}

// Moves the cursor to (column, row), held inside the art's bounds.
void MoveArtCursor(int column, int row) {
  Reader.Column = std::clamp(column, 0, Reader.Width - 1);
  Reader.Row = std::clamp(row, 0, kMaxCursorRow - 1);
  Reader.LowestRow = std::max(Reader.LowestRow, Reader.Row);
  if (Reader.IsFollowing && Reader.LowestRow >= Reader.Window.FirstRow + Reader.Window.RowCount) FollowScreen();
}

// Moves the cursor as a sequence asks (to a place, up, or back to where it
// was saved); a move up once the screen has been filled makes the art an
// ansimation, drawn over what it drew.
void JumpArtCursor(int column, int row) {
  if (Reader.LowestRow >= kScreenRows - 1 && row < Reader.Row) Reader.IsAnimated = true;
  MoveArtCursor(column, row);
}

// Draws a character at the cursor and moves on, to the next row at once
// after the last column.
void DrawCharacter(uint8_t code) {
  PutCell(Reader.Column, Reader.Row, FindPenPaint(code));
  Reader.WidestColumn = std::max(Reader.WidestColumn, Reader.Column + 1);
  if (Reader.Column + 1 >= Reader.Width) {
    MoveArtCursor(0, Reader.Row + 1);
  } else {
    ++Reader.Column;
  }
}

// Moves the cursor to the next tab stop, or to the next row past the last column.
void MoveToTabStop() {
  const int stop = (Reader.Column / kTabStop + 1) * kTabStop;
  if (stop >= Reader.Width) {
    MoveArtCursor(0, Reader.Row + 1);
  } else {
    MoveArtCursor(stop, Reader.Row);
  }
}

// Parameter `index` of the sequence, or `fallback` when it was left out.
int TakeParam(int index, int fallback) {
  if (index > Reader.ParamIndex || Reader.Params[index] < 0) return fallback;
  return Reader.Params[index];
}

// A count parameter: left out or 0 both mean 1.
int TakeCount(int index) {
  const int count = TakeParam(index, 1);
  return count == 0 ? 1 : count;
}

// Applies one SGR code to the pen.
void ApplyRendition(int code) {
  if (code == 0) {
    ResetPen();
  } else if (code == 1) {
    Reader.IsBold = true;  // shown as the bright foreground
  } else if (code == 22) {
    Reader.IsBold = false;
  } else if (code == 5 || code == 6) {
    Reader.IsBlink = true;  // attribute bit 7
  } else if (code == 25) {
    Reader.IsBlink = false;
  } else if (code == 7) {
    Reader.IsReverse = true;
  } else if (code == 8) {
    ConcealPen();
  } else if (code >= 30 && code <= 37) {
    Reader.Foreground = pcscreen::ColourOfAnsi(code - 30);
    Reader.OwnColours &= ~kOwnForeground;
  } else if (code == 39) {
    Reader.Foreground = pcscreen::ForegroundOf(pcscreen::kBlankAttribute);
    Reader.OwnColours &= ~kOwnForeground;
  } else if (code >= 40 && code <= 47) {
    Reader.Background = pcscreen::ColourOfAnsi(code - 40);
    Reader.OwnColours &= ~kOwnBackground;
  } else if (code == 49) {
    Reader.Background = pcscreen::BackgroundOf(pcscreen::kBlankAttribute);
    Reader.OwnColours &= ~kOwnBackground;
  }
}

// A colour channel of a sequence: 0 to 255.
uint8_t TakeChannel(int index) { return static_cast<uint8_t>(std::min(TakeParam(index, 0), 255)); }

// Applies SGR 38 or 48 at parameter `index` with the colour after it (5;N or
// 2;R;G;B); returns the parameters it took past `index`.
int ApplyExtendedColour(int index) {
  const bool isForeground = TakeParam(index, 0) == 38;
  const int form = TakeParam(index + 1, 0);
  if (form == 5 && index + 2 <= Reader.ParamIndex) {
    SetOwnColour(isForeground, FindXtermColour(std::min(TakeParam(index + 2, 0), 255)), ColourReach::Xterm256);
    return 2;
  }
  if (form == 2 && index + 4 <= Reader.ParamIndex) {
    SetOwnColour(isForeground, {TakeChannel(index + 2), TakeChannel(index + 3), TakeChannel(index + 4)},
                 ColourReach::TrueColour);
    return 4;
  }
  return form == 5 ? 2 : (form == 2 ? 4 : 0);  // cut short: skipped with what there is of it
}

// PabloDraw's ESC [ 0 ; R ; G ; B t (background) and ESC [ 1 ; R ; G ; B t (foreground).
void ApplyPabloColour() {
  const int which = TakeParam(0, -1);
  if (Reader.ParamIndex != 3 || (which != 0 && which != 1)) return;
  SetOwnColour(which == 1, {TakeChannel(1), TakeChannel(2), TakeChannel(3)}, ColourReach::TrueColour);
}

// Clears the whole art: no row is kept, the fresh 25-row screen holds spaces
// in the pen's attribute and the cursor goes home. Every row takes the
// clear when it is next used, so a clear costs nothing however tall the art.
void ClearArt() {
  // A playback's fresh screen is the art's first rows again; every held row is of an older generation.
  if (Reader.IsFollowing) Reader.Window.FirstRow = 0;
  ++Reader.Generation;
  Reader.Pending = ErasedRows{};
  Reader.ClearFill = FindPenPaint(' ');
  Reader.ArtHeight = IsBlankPaint(Reader.ClearFill) ? 0 : kScreenRows;
  Reader.LowestRow = 0;
  MoveArtCursor(0, 0);
}

// Erases part of the screen: 0 from the cursor on, 1 up to it, 2 all of it.
void EraseDisplay(int mode) {
  const int top = FindScreenTop();
  const int end = top + kScreenRows;
  if (mode == 0) {
    EraseLine(Reader.Row, Reader.Column, Reader.Width - 1);
    EraseRows(std::max(Reader.Row + 1, top), end);
  } else if (mode == 1) {
    EraseRows(top, Reader.Row);
    EraseLine(Reader.Row, 0, Reader.Column);
  } else if (mode == 2) {
    if (Reader.LowestRow >= kScreenRows - 1) Reader.IsAnimated = true;
    ClearArt();
  }
}

// Erases part of the cursor's row: 0 from the cursor on, 1 up to it, 2 all of it.
void EraseInLine(int mode) {
  if (mode == 0) EraseLine(Reader.Row, Reader.Column, Reader.Width - 1);
  if (mode == 1) EraseLine(Reader.Row, 0, Reader.Column);
  if (mode == 2) EraseLine(Reader.Row, 0, Reader.Width - 1);
}

// Carries out a complete sequence with final byte `final`.
void RunSequence(uint8_t final) {
  if (Reader.IsIgnored) return;
  switch (final) {
    case 'H':
    case 'f': JumpArtCursor(TakeCount(1) - 1, TakeCount(0) - 1); break;
    case 'A': JumpArtCursor(Reader.Column, Reader.Row - TakeCount(0)); break;
    case 'B': MoveArtCursor(Reader.Column, Reader.Row + TakeCount(0)); break;
    case 'C': MoveArtCursor(Reader.Column + TakeCount(0), Reader.Row); break;
    case 'D': MoveArtCursor(Reader.Column - TakeCount(0), Reader.Row); break;
    case 's':
      Reader.SavedColumn = Reader.Column;
      Reader.SavedRow = Reader.Row;
      break;
    case 'u': JumpArtCursor(Reader.SavedColumn, Reader.SavedRow); break;
    case 'J': EraseDisplay(TakeParam(0, 0)); break;
    case 'K': EraseInLine(TakeParam(0, 0)); break;
    case 'M':
    case 'N': Reader.IsMusicStart = Reader.ParamIndex == 0 && Reader.Params[0] < 0; break;
    case 't': ApplyPabloColour(); break;
    case 'm':
      for (int i = 0; i <= Reader.ParamIndex; ++i) {
        const int code = TakeParam(i, 0);
        if (code == 38 || code == 48) {
          i += ApplyExtendedColour(i);
        } else {
          ApplyRendition(code);
        }
      }
      break;
    default: break;  // a sequence the art has no use for
  }
}

// Starts collecting a control sequence's parameters.
void StartSequence() {
  Reader.State = ParseState::Sequence;
  for (int& param : Reader.Params) param = -1;
  Reader.ParamIndex = 0;
  Reader.IsIgnored = false;
}

// Reads one byte in the text state; false at the end-of-file byte.
bool ReadTextByte(uint8_t byte) {
  if (byte == kDosEndOfFile) return false;
  if (byte == kEscape) {
    Reader.State = ParseState::Escape;
  } else if (byte == kCarriageReturn) {
    MoveArtCursor(0, Reader.Row);
  } else if (byte == kLineFeed) {
    MoveArtCursor(0, Reader.Row + 1);
  } else if (byte == kTab) {
    MoveToTabStop();
  } else {
    DrawCharacter(byte);
  }
  return true;
}

// Reads one byte of a control sequence; false when the byte ended the
// sequence without belonging to it and must be read again as text.
bool ReadSequenceByte(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    int& param = Reader.Params[Reader.ParamIndex];
    param = param < 0 ? 0 : param;
    param = param * 10 + (byte - '0');
    if (param > kMaxParamValue) param = kMaxParamValue;
  } else if (byte == ';') {
    // Parameters past the last slot all fall into it and count for nothing.
    if (Reader.ParamIndex + 1 < kMaxParams) {
      ++Reader.ParamIndex;
    } else {
      Reader.IsIgnored = true;
    }
  } else if (byte >= 0x20 && byte <= 0x3F) {
    Reader.IsIgnored = true;  // intermediate bytes and private markers
  } else if (byte >= 0x40 && byte <= 0x7E) {
    RunSequence(byte);
    Reader.State = ParseState::Text;
  } else {
    Reader.State = ParseState::Text;
    return false;
  }
  return true;
}

// The value of hexadecimal digit `byte`, or -1.
int FindHexDigit(uint8_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

// Whether `text` (a C string) starts the `length` bytes at `bytes`.
bool StartsWith(const uint8_t* bytes, size_t length, const char* text) {
  const size_t count = std::strlen(text);
  return length >= count && std::memcmp(bytes, text, count) == 0;
}

// Carries out the PCBoard code at `bytes` (an '@'), if it is one; returns the
// bytes it took, 0 when the '@' is text.
size_t RunPcBoardCode(const uint8_t* bytes, size_t length) {
  if (length >= 4 && (bytes[1] == 'X' || bytes[1] == 'x')) {
    const int background = FindHexDigit(bytes[2]);
    const int foreground = FindHexDigit(bytes[3]);
    if (background < 0 || foreground < 0) return 0;
    ResetPen();
    Reader.Foreground = static_cast<uint8_t>(foreground & pcscreen::kForegroundBits & ~pcscreen::kBrightBit);
    Reader.IsBold = (foreground & pcscreen::kBrightBit) != 0;
    Reader.Background = static_cast<uint8_t>(background & 0x07);
    Reader.IsBlink = (background & 0x08) != 0;
    return 4;
  }
  if (StartsWith(bytes, length, "@CLS@")) {
    ClearArt();
    return 5;
  }
  if (StartsWith(bytes, length, "@POS:")) {
    int column = 0;
    size_t at = 5;
    for (; at < length && at < 10 && bytes[at] >= '0' && bytes[at] <= '9'; ++at) column = column * 10 + (bytes[at] - '0');
    if (at == 5 || at >= length || bytes[at] != '@') return 0;
    MoveArtCursor(column - 1, Reader.Row);
    return at + 1;
  }
  return 0;
}

// Narrows the held rows from the reader's width to `width`, keeping each
// row's first `width` cells: text drawn at 80 columns kept at its lines' width.
void NarrowRows(Canvas& canvas, int width, int rows) {
  for (int row = 0; row < rows; ++row) {
    const size_t from = static_cast<size_t>(row) * Reader.Width;
    const size_t to = static_cast<size_t>(row) * width;
    std::memmove(canvas.Cells + to * 2, canvas.Cells + from * 2, static_cast<size_t>(width) * 2);
    std::memmove(canvas.OwnColours + to, canvas.OwnColours + from, static_cast<size_t>(width));
    std::memmove(canvas.Colours + to, canvas.Colours + from, static_cast<size_t>(width) * sizeof(CellRgb));
  }
  Reader.Width = width;
}

}  // namespace

uint8_t FindNearestColour(const pcscreen::Rgb& colour, int count) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int index = 0; index < count; ++index) {
    const pcscreen::Rgb& vga = pcscreen::kVgaColours[index].Exact;
    const int red = colour.Red - vga.Red;
    const int green = colour.Green - vga.Green;
    const int blue = colour.Blue - vga.Blue;
    const int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

bool IsBlankCell(uint8_t code, uint8_t attribute) {
  const bool isEmptyGlyph = code == ' ' || code == 0x00 || code == 0xFF;
  return isEmptyGlyph && (attribute & 0xF0) == 0;
}

namespace {

// Starts the reader on `canvas`, `width` columns wide, keeping the window's rows.
void StartReader(int width, const RowWindow& window, const AnsiDialect& dialect, Canvas& canvas) {
  Reader = {};
  ++ReadingCount;
  Reader.Target = &canvas;
  Reader.Width = std::clamp(width, 1, kMaxColumns);
  Reader.Window = window;
  Reader.Window.RowCount = std::clamp(window.RowCount, 1, MaxHeldRows(Reader.Width));
  // The rows of every earlier art are of older generations: each starts blank.
  Reader.Generation = ++LastGeneration;
  Reader.ClearFill = kBlankPaint;
  Reader.State = ParseState::Text;
  Reader.Dialect = dialect;
  canvas.Reach = ColourReach::Palette;
  canvas.HasMusic = false;
  ResetPen();
}

void ReadArtBytes(const uint8_t* bytes, size_t length);

// The notes held after ESC [ M were no music (a byte that music cannot hold
// came first, or the end of the art): only the sequence is skipped, and the
// notes are read as the text they are.
void ReleaseHeldNotes() {
  static uint8_t held[kMaxMusicBytes];
  const int count = Reader.MusicLength;
  std::memcpy(held, MusicBytes, static_cast<size_t>(count));
  Reader.MusicLength = 0;
  Reader.State = ParseState::Text;
  ReadArtBytes(held, static_cast<size_t>(count));  // printable bytes: no music starts again
}

// Reads the next `length` bytes of the art, up to the end-of-file byte.
void ReadArtBytes(const uint8_t* bytes, size_t length) {
  Canvas& canvas = *Reader.Target;
  BytesRead += length;
  for (size_t at = 0; at < length && !Reader.IsEnded; ++at) {
    const uint8_t byte = bytes[at];
    if (Reader.State == ParseState::Music) {
      if (byte == kMusicEnd) {
        canvas.HasMusic = true;
        Reader.MusicLength = 0;
        Reader.State = ParseState::Text;
        continue;
      }
      if (byte >= 0x20 && byte <= 0x7E && Reader.MusicLength < kMaxMusicBytes) {
        MusicBytes[Reader.MusicLength++] = byte;
        continue;
      }
      ReleaseHeldNotes();
      if (Reader.IsEnded) break;
    }
    if (Reader.State == ParseState::Sequence && ReadSequenceByte(byte)) {
      if (Reader.IsMusicStart) {
        Reader.IsMusicStart = false;
        Reader.State = ParseState::Music;
        Reader.MusicLength = 0;
      }
      continue;
    }
    if (Reader.Dialect.HasPcBoardCodes && Reader.State == ParseState::Text && byte == '@') {
      const size_t taken = RunPcBoardCode(bytes + at, length - at);
      if (taken > 0) {
        at += taken - 1;
        continue;
      }
    }
    if (Reader.State == ParseState::Escape) {
      Reader.State = ParseState::Text;
      if (byte == '[') {
        StartSequence();
        continue;
      }
      // A lone ESC is dropped; the byte after it is read as text.
    }
    if (!ReadTextByte(byte)) Reader.IsEnded = true;
  }
  LastGeneration = Reader.Generation;
}

// Writes the fill of the screen's 25 rows from art row `top` into the
// canvas, so that their cells are what the screen shows. Not counted in the
// bound on the work of reading: a playback shows its screen a frame at a time.
void ShowScreenRows(int top) {
  const uint64_t writes = Reader.CellWrites;
  for (int row = top; row < top + kScreenRows; ++row) {
    RowState* state = TakeRow(row);
    if (state != nullptr) FinishRow(*state);
  }
  Reader.CellWrites = writes;
}

}  // namespace

namespace {

// Ends the art read so far into the canvas: the window's rows that the art
// reaches, at least one, each written whole, and what the canvas says of them.
void EndArtCanvas(Canvas& canvas) {
  canvas.FirstRow = Reader.Window.FirstRow;
  canvas.ArtHeight = Reader.ArtHeight;
  canvas.IsAnsimation = Reader.IsAnimated;
  const int height = std::clamp(Reader.ArtHeight - Reader.Window.FirstRow, 1, Reader.Window.RowCount);
  FinishRows(height);
  LastGeneration = Reader.Generation;
  if (Reader.Dialect.IsFittedToLines) {
    NarrowRows(canvas, std::clamp(Reader.WidestColumn, 1, Reader.Width), height);
  }
  canvas.Width = Reader.Width;
  canvas.Height = height;
  LastCellWrites = Reader.CellWrites;
}

}  // namespace

void DrawAnsiArt(const uint8_t* bytes, size_t length, int width, const RowWindow& window,
                 const AnsiDialect& dialect, Canvas& canvas) {
  StartReader(width, window, dialect, canvas);
  ReadArtBytes(bytes, length);
  // Notes drawn as text at the end, rows narrowed to their lines and
  // PCBoard's codes (read with the bytes after them) are each what these
  // bytes end in: more bytes could read them otherwise.
  const bool isContinuable =
      Reader.State != ParseState::Music && !dialect.IsFittedToLines && !dialect.HasPcBoardCodes;
  if (Reader.State == ParseState::Music) ReleaseHeldNotes();
  EndArtCanvas(canvas);
  ContinuableReading = isContinuable ? ReadingCount : 0;
}

bool DrawMoreAnsiArt(const uint8_t* bytes, size_t length, Canvas& canvas) {
  if (ContinuableReading == 0 || ContinuableReading != ReadingCount || Reader.Target != &canvas) return false;
  ReadArtBytes(bytes, length);
  // Notes that may yet be music are drawn as text by a reading that ends
  // here: the caller reads the bytes so far whole instead.
  if (Reader.State == ParseState::Music) {
    ContinuableReading = 0;
    return false;
  }
  EndArtCanvas(canvas);
  return true;
}

void StartAnsiPlayback(int width, Canvas& canvas) {
  StartReader(width, RowWindow{0, kMaxRows}, AnsiDialect{}, canvas);
  Reader.IsFollowing = true;
  canvas.Width = Reader.Width;
}

PlaybackScreen PlayAnsiBytes(const uint8_t* bytes, size_t length) {
  ReadArtBytes(bytes, length);
  const int top = FindScreenTop();
  ShowScreenRows(top);
  Canvas& canvas = *Reader.Target;
  canvas.FirstRow = Reader.Window.FirstRow;
  canvas.ArtHeight = Reader.ArtHeight;
  canvas.Height = top + kScreenRows - Reader.Window.FirstRow;  // the rows held down to the screen's bottom
  canvas.IsAnsimation = Reader.IsAnimated;
  return {.TopRow = top - Reader.Window.FirstRow, .CursorColumn = Reader.Column, .CursorRow = Reader.Row - top};
}

PlaybackScreen EndAnsiPlayback() {
  if (Reader.State == ParseState::Music) ReleaseHeldNotes();
  return PlayAnsiBytes(nullptr, 0);
}

uint64_t CountLastArtCellWrites() { return LastCellWrites; }

uint64_t CountAnsiBytesRead() { return BytesRead; }

}  // namespace art

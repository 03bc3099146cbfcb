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
//   sets 0x70); SGR 8 makes the foreground the background's colour, not
//   bright. Only SGR 0 ends them. SGR 4 is skipped (ANSI.SYS gives a blue
//   foreground on a colour display).
// - Erasing fills with spaces in the current attribute, as ANSI.SYS does.
//   ESC [ 0 J and ESC [ 1 J erase below and above the cursor within the 25
//   rows that end at the lowest row the cursor has been on (rows 0 to 24
//   until it goes further), as DOS scrolled them.
// - ESC [ 2 J clears the whole art, not only the last 25 rows, and homes the
//   cursor: the art starts again on a fresh screen, as DOS showed a cleared
//   screen with nothing kept above it. Cursor positions count from the art's
//   first row, as the art viewers take them.
// - Unknown sequences, private ones (ESC [ ? 7 h) and other SGR codes are
//   skipped (38 and 48 with their colour); a control byte inside a
//   sequence ends it and is then read as text.
#include <algorithm>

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

enum class ParseState : uint8_t {
  Text,      // characters and the control bytes CR, LF, SUB and ESC
  Escape,    // after ESC: '[' starts a sequence
  Sequence,  // after ESC [: parameters, then the final byte
};

// What one row of the window holds, kept so that an erase or a clear costs
// no more than the cells that hold something: every cell outside the
// columns [SpanStart, SpanEnd) is FillCode in FillAttribute, and is written
// into the canvas only once the art is read; the cells inside are in the
// canvas already. A row whose Generation is not the reader's has been
// cleared since and holds its clear's fill alone; one in the pending range
// of erased rows with an older FillStamp holds that range's fill alone.
struct RowState {
  uint32_t Generation;
  uint32_t FillStamp;  // the pending range last taken, or 0
  int16_t SpanStart;
  int16_t SpanEnd;  // SpanStart when no cell differs from the fill
  uint8_t FillCode;
  uint8_t FillAttribute;
};

// The whole rows the last erase of the display filled, art rows From to
// To - 1: each row takes the fill when next used, so that erasing the 25
// rows again, in any colour, costs nothing more.
struct ErasedRows {
  int From;
  int To;  // From when there is none
  uint8_t Attribute;
  uint32_t Stamp;
};

// The reader's canvas, cursor, pen and sequence in progress.
struct ArtReader {
  Canvas* Target;
  int Width;
  RowWindow Window;
  uint32_t Generation;     // the clears so far, plus one: rows of older generations are cleared
  uint8_t ClearAttribute;  // the pen's attribute at the last clear: rows 0 to 24 hold spaces in it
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
  bool IsConcealed;
  ParseState State;
  bool IsEnded;        // the end-of-file byte was read: nothing after it is art
  bool IsFollowing;    // a playback: the window follows the screen down, past kMaxRows
  bool IsAnimated;     // the cursor went back up, or the screen was cleared, after it was filled
  int Params[kMaxParams];  // -1 where a parameter was left out
  int ParamIndex;          // the parameter being read
  bool IsIgnored;          // a private or intermediate byte: the sequence does nothing
};

ArtReader Reader;
RowState Rows[kMaxRows];  // the window's rows, by their place in it
uint64_t LastCellWrites;  // Reader.CellWrites of the last art read

// Sets the pen to ANSI.SYS's start: grey on black.
void ResetPen() {
  Reader.Foreground = pcscreen::ForegroundOf(pcscreen::kBlankAttribute);
  Reader.Background = pcscreen::BackgroundOf(pcscreen::kBlankAttribute);
  Reader.IsBold = false;
  Reader.IsBlink = false;
  Reader.IsReverse = false;
  Reader.IsConcealed = false;
}

// The attribute byte the pen draws with.
uint8_t FindPenAttribute() {
  int foreground = Reader.IsReverse ? Reader.Background : Reader.Foreground;
  const int background = Reader.IsReverse ? Reader.Foreground : Reader.Background;
  bool isBright = Reader.IsBold;
  if (Reader.IsConcealed) {
    foreground = background;
    isBright = false;
  }
  return pcscreen::MakeAttribute(foreground | (isBright ? pcscreen::kBrightBit : 0), background, Reader.IsBlink);
}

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
    state.FillCode = ' ';
    state.FillAttribute = row < kScreenRows ? Reader.ClearAttribute : pcscreen::kBlankAttribute;
    state.FillStamp = 0;
  }
  const ErasedRows& pending = Reader.Pending;
  if (row >= pending.From && row < pending.To && state.FillStamp < pending.Stamp) {
    state.SpanStart = 0;
    state.SpanEnd = 0;
    state.FillCode = ' ';
    state.FillAttribute = pending.Attribute;
    state.FillStamp = pending.Stamp;
  }
  return &state;
}

// The first canvas byte of the window's row `held`.
uint8_t* FindRowBytes(const RowState& state) {
  const size_t held = static_cast<size_t>(&state - Rows);
  return Reader.Target->Cells + held * static_cast<size_t>(Reader.Width) * 2;
}

// Writes columns `from` to `to` - 1 of the row as `code` in `attribute`.
void FillColumns(const RowState& state, int from, int to, uint8_t code, uint8_t attribute) {
  if (from >= to) return;
  uint8_t* line = FindRowBytes(state);
  for (int column = from; column < to; ++column) {
    line[column * 2] = code;
    line[column * 2 + 1] = attribute;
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
  FillColumns(state, to, state.SpanStart, state.FillCode, state.FillAttribute);
  FillColumns(state, state.SpanEnd, from, state.FillCode, state.FillAttribute);
  state.SpanStart = static_cast<int16_t>(std::min<int>(state.SpanStart, from));
  state.SpanEnd = static_cast<int16_t>(std::max<int>(state.SpanEnd, to));
}

// Writes one cell; a cell that shows makes the art reach its row.
void PutCell(int column, int row, uint8_t code, uint8_t attribute) {
  if (!IsBlankCell(code, attribute)) Reader.ArtHeight = std::max(Reader.ArtHeight, row + 1);
  RowState* state = TakeRow(row);
  if (state == nullptr) return;
  WidenSpan(*state, column, column + 1);
  FillColumns(*state, column, column + 1, code, attribute);
}

// The first row of the screen that erasing reaches: the 25 rows that end at
// the lowest row the cursor has reached, as DOS scrolled them.
int FindScreenTop() { return Reader.LowestRow >= kScreenRows ? Reader.LowestRow - (kScreenRows - 1) : 0; }

// Fills columns `from` to `to` (inclusive, held to the art's columns) of `row`
// with spaces in the pen's attribute. Only the cells that hold something
// other than the row's fill are written: a whole row becomes its fill, and
// an erase in the fill's own colours narrows the span.
void EraseLine(int row, int from, int to) {
  const uint8_t attribute = FindPenAttribute();
  from = std::max(from, 0);
  to = std::min(to, Reader.Width - 1) + 1;  // one past the last column
  if (from >= to) return;
  if (!IsBlankCell(' ', attribute)) Reader.ArtHeight = std::max(Reader.ArtHeight, row + 1);
  RowState* state = TakeRow(row);
  if (state == nullptr) return;
  if (from == 0 && to == Reader.Width) {
    state->FillCode = ' ';
    state->FillAttribute = attribute;
    state->SpanStart = 0;
    state->SpanEnd = 0;
    return;
  }
  if (state->FillCode == ' ' && state->FillAttribute == attribute) {
    // The span loses the ends the erase covers; what stays inside it is written.
    if (from <= state->SpanStart) state->SpanStart = static_cast<int16_t>(std::max<int>(state->SpanStart, to));
    if (to >= state->SpanEnd) state->SpanEnd = static_cast<int16_t>(std::min<int>(state->SpanEnd, from));
    if (state->SpanStart >= state->SpanEnd) {
      state->SpanStart = 0;
      state->SpanEnd = 0;
      return;
    }
    FillColumns(*state, std::max<int>(from, state->SpanStart), std::min<int>(to, state->SpanEnd), ' ', attribute);
    return;
  }
  WidenSpan(*state, from, to);
  FillColumns(*state, from, to, ' ', attribute);
}

// Fills art rows `from` to `to` - 1 whole with spaces in the pen's
// attribute: they become the pending range, and the rows of the range
// before that this one leaves out take that range's fill first.
void EraseRows(int from, int to) {
  if (from >= to) return;
  const uint8_t attribute = FindPenAttribute();
  if (!IsBlankCell(' ', attribute)) Reader.ArtHeight = std::max(Reader.ArtHeight, to);
  ErasedRows& pending = Reader.Pending;
  if (pending.From < from || pending.To > to) {
    for (int row = pending.From; row < pending.To; ++row) {
      if (row < from || row >= to) TakeRow(row);
    }
  }
  pending = ErasedRows{.From = from, .To = to, .Attribute = attribute, .Stamp = ++Reader.Stamp};
}

// Writes every row of the window down to `height` into the canvas: the
// fill outside each row's span. Costs the canvas once, whatever the art did.
void FinishRows(int height) {
  for (int held = 0; held < height; ++held) {
    const RowState& state = *TakeRow(Reader.Window.FirstRow + held);
    if (state.SpanStart == state.SpanEnd) {
      FillColumns(state, 0, Reader.Width, state.FillCode, state.FillAttribute);
      continue;
    }
    FillColumns(state, 0, state.SpanStart, state.FillCode, state.FillAttribute);
    FillColumns(state, state.SpanEnd, Reader.Width, state.FillCode, state.FillAttribute);
  }
}

// For a playback past the window's last row: drops the rows above the
// screen the cursor is on, so that the window holds the screen again.
void FollowScreen() {
  const int top = Reader.LowestRow - (kScreenRows - 1);
  const int dropped = top - Reader.Window.FirstRow;
  const int kept = std::max(Reader.Window.RowCount - dropped, 0);
  const size_t rowBytes = static_cast<size_t>(Reader.Width) * 2;
  for (int held = 0; held < kept; ++held) {
    Rows[held] = Rows[held + dropped];
    std::copy_n(Reader.Target->Cells + static_cast<size_t>(held + dropped) * rowBytes, rowBytes,
                Reader.Target->Cells + static_cast<size_t>(held) * rowBytes);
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
  PutCell(Reader.Column, Reader.Row, code, FindPenAttribute());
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
    Reader.IsConcealed = true;
  } else if (code >= 30 && code <= 37) {
    Reader.Foreground = pcscreen::ColourOfAnsi(code - 30);
  } else if (code == 39) {
    Reader.Foreground = pcscreen::ForegroundOf(pcscreen::kBlankAttribute);
  } else if (code >= 40 && code <= 47) {
    Reader.Background = pcscreen::ColourOfAnsi(code - 40);
  } else if (code == 49) {
    Reader.Background = pcscreen::BackgroundOf(pcscreen::kBlankAttribute);
  }
}

// Clears the whole art: no row is kept, the fresh 25-row screen holds spaces
// in the pen's attribute and the cursor goes home. Every row takes the
// clear when it is next used, so a clear costs nothing however tall the art.
void ClearArt() {
  if (Reader.IsFollowing && Reader.Window.FirstRow != 0) {
    // The fresh screen is the art's first rows again; every held row is of an older generation.
    Reader.Window.FirstRow = 0;
  }
  ++Reader.Generation;
  Reader.Pending = ErasedRows{};
  Reader.ClearAttribute = FindPenAttribute();
  Reader.ArtHeight = IsBlankCell(' ', Reader.ClearAttribute) ? 0 : kScreenRows;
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
    case 'm':
      for (int i = 0; i <= Reader.ParamIndex; ++i) {
        const int code = TakeParam(i, 0);
        // 38 and 48 carry a colour of their own (5;N or 2;R;G;B): skipped with it.
        if (code == 38 || code == 48) {
          i += TakeParam(i + 1, 0) == 5 ? 2 : (TakeParam(i + 1, 0) == 2 ? 4 : 0);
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

}  // namespace

bool IsBlankCell(uint8_t code, uint8_t attribute) {
  const bool isEmptyGlyph = code == ' ' || code == 0x00 || code == 0xFF;
  return isEmptyGlyph && (attribute & 0xF0) == 0;
}

namespace {

// Starts the reader on `canvas`, `width` columns wide, keeping the window's rows.
void StartReader(int width, const RowWindow& window, Canvas& canvas) {
  Reader = {};
  Reader.Target = &canvas;
  Reader.Width = std::clamp(width, 1, kMaxColumns);
  Reader.Window = window;
  Reader.Window.RowCount = std::clamp(window.RowCount, 1, kMaxRows);
  // Rows of generation 0 are those of an earlier art: each starts blank.
  Reader.Generation = 1;
  Reader.ClearAttribute = pcscreen::kBlankAttribute;
  for (RowState& state : Rows) state.Generation = 0;
  Reader.State = ParseState::Text;
  ResetPen();
}

// Reads the next `length` bytes of the art, up to the end-of-file byte.
void ReadArtBytes(const uint8_t* bytes, size_t length) {
  for (size_t at = 0; at < length && !Reader.IsEnded; ++at) {
    const uint8_t byte = bytes[at];
    if (Reader.State == ParseState::Sequence && ReadSequenceByte(byte)) continue;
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
}

// Writes the fill of the screen's 25 rows from art row `top` into the
// canvas, so that their cells are what the screen shows. Not counted in the
// bound on the work of reading: a playback shows its screen a frame at a time.
void ShowScreenRows(int top) {
  for (int row = top; row < top + kScreenRows; ++row) {
    const RowState* state = TakeRow(row);
    if (state == nullptr) continue;
    uint8_t* line = FindRowBytes(*state);
    for (int column = 0; column < Reader.Width; ++column) {
      if (column >= state->SpanStart && column < state->SpanEnd) continue;
      line[column * 2] = state->FillCode;
      line[column * 2 + 1] = state->FillAttribute;
    }
  }
}

}  // namespace

void DrawAnsiArt(const uint8_t* bytes, size_t length, int width, const RowWindow& window, Canvas& canvas) {
  StartReader(width, window, canvas);
  ReadArtBytes(bytes, length);
  canvas.Width = Reader.Width;
  canvas.FirstRow = window.FirstRow;
  canvas.ArtHeight = Reader.ArtHeight;
  canvas.IsAnsimation = Reader.IsAnimated;
  // The window's rows that the art reaches, at least one, each written whole.
  const int height = std::clamp(Reader.ArtHeight - window.FirstRow, 1, Reader.Window.RowCount);
  FinishRows(height);
  canvas.Height = height;
  LastCellWrites = Reader.CellWrites;
}

void StartAnsiPlayback(int width, Canvas& canvas) {
  StartReader(width, RowWindow{0, kMaxRows}, canvas);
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

uint64_t CountLastArtCellWrites() { return LastCellWrites; }

}  // namespace art

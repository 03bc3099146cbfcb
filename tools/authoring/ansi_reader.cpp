// Reading ANSI art: the SAUCE record found first, then a small state machine
// (text, escape, control sequence) over the art's bytes with a cursor and a
// pen, as ANSI.SYS drew them over the BIOS teletype, onto a canvas as tall
// as the art; the window asked for is then copied to the screen.
//
// Choices, made for the art as the DOS editors save it:
// - Wrapping is immediate, as on DOS: a character in the last column moves
//   the cursor to column 0 of the next row at once. So a full row followed
//   by CR LF leaves an empty row, as DOS showed it.
// - TAB goes to the next multiple of 8, wrapping past the last column.
// - LF also goes back to column 0, as art saved with bare LFs expects.
// - Every other byte below 0x20 (bell, backspace) is drawn as its glyph;
//   the editors use them as pictures.
// - SGR 7 draws the background colour as the foreground and the foreground
//   as the background, the bright bit staying on the foreground; SGR 8
//   makes the foreground the background's colour, not bright. Only SGR 0
//   ends them, as in ANSI.SYS.
// - Erasing fills with spaces in the current attribute, as ANSI.SYS does.
//   Erasing the display reaches the 25-row screen DOS would show: the rows
//   that end at the lowest row the cursor has been on (rows 0 to 24 until
//   it goes further); ESC [ 2 J also takes the cursor to that screen's top.
//   So no sequence costs more than a screen's cells. Cursor positions count
//   from the art's first row, as the art viewers take them.
// - Unknown sequences, private ones (ESC [ ? 7 h) and other SGR codes are
//   skipped (38 and 48 with their colour); a control byte inside a
//   sequence ends it and is then read as text.
#include "tools/authoring/ansi_reader.h"

#include <algorithm>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"

namespace authoring {
namespace {

using pcscreen::kScreenColumns;
using pcscreen::kScreenRows;
constexpr int kRowBytes = kScreenColumns * 2;

// Bounds that keep the numbers small whatever the bytes say; the cursor
// stays below kMaxArtRows.
constexpr int kMaxParams = 16;
constexpr int kMaxParamValue = 9999;

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr int kTabStop = 8;

// Where the SAUCE record keeps its fields.
constexpr size_t kSauceDataTypeOffset = 94;
constexpr size_t kSauceFileTypeOffset = 95;
constexpr size_t kSauceInfo1Offset = 96;  // 16 bits, little-endian: the width of a character file
constexpr size_t kSauceCommentsOffset = 104;
constexpr size_t kSauceFlagsOffset = 105;
constexpr uint8_t kSauceIceFlag = 0x01;
constexpr uint8_t kSauceCharacterData = 1;
constexpr uint8_t kSauceLastTextFileType = 2;  // ASCII 0, ANSi 1, ANSiMation 2

enum class ParseState : uint8_t {
  Text,      // characters and the control bytes CR, LF, SUB and ESC
  Escape,    // after ESC: '[' starts a sequence
  Sequence,  // after ESC [: parameters, then the final byte
};

// The art as drawn: the first 80 columns of every row. A row holds this
// art's cells only once IsRowInUse says so; until then it is blank, so a
// read clears only the rows it writes in.
uint8_t Canvas[kMaxArtRows][kRowBytes];
bool IsRowInUse[kMaxArtRows];

// The reader's cursor, pen and sequence in progress.
struct ArtReader {
  int Width;
  int Column;          // 0-based; may lie past the screen's 80 for wider art
  int Row;             // 0-based, below kMaxArtRows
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
  int Params[kMaxParams];  // -1 where a parameter was left out
  int ParamIndex;          // the parameter being read
  bool IsIgnored;          // a private or intermediate byte: the sequence does nothing
  int RowCount;
};

ArtReader Reader;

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

// Fills one row's cells with spaces in the blank attribute.
void FillBlankRow(uint8_t* line) {
  for (int column = 0; column < kScreenColumns; ++column) {
    line[column * 2] = ' ';
    line[column * 2 + 1] = pcscreen::kBlankAttribute;
  }
}

// Makes `row` of the canvas this art's, blank at first.
void TakeRow(int row) {
  if (IsRowInUse[row]) return;
  FillBlankRow(Canvas[row]);
  IsRowInUse[row] = true;
}

// Writes one cell when it lies on the canvas's columns.
void PutCell(int column, int row, uint8_t code, uint8_t attribute) {
  if (column < 0 || column >= kScreenColumns || row < 0 || row >= kMaxArtRows) return;
  TakeRow(row);
  uint8_t* cell = Canvas[row] + column * 2;
  cell[0] = code;
  cell[1] = attribute;
}

// The first row of the screen that erasing the display reaches: the 25 rows
// that end at the lowest row the cursor has reached, as DOS scrolled them.
int FindScreenTop() { return Reader.LowestRow >= kScreenRows ? Reader.LowestRow - (kScreenRows - 1) : 0; }

// Fills columns `from` to `to` (inclusive) of `row` with spaces in the pen's attribute.
void EraseLine(int row, int from, int to) {
  if (row < 0 || row >= kMaxArtRows) return;
  TakeRow(row);
  const uint8_t attribute = FindPenAttribute();
  for (int column = from < 0 ? 0 : from; column <= to && column < kScreenColumns; ++column) {
    Canvas[row][column * 2] = ' ';
    Canvas[row][column * 2 + 1] = attribute;
  }
}

// Moves the cursor to (column, row), held inside the art's bounds.
void MoveCursor(int column, int row) {
  Reader.Column = column < 0 ? 0 : (column >= Reader.Width ? Reader.Width - 1 : column);
  Reader.Row = row < 0 ? 0 : (row >= kMaxArtRows ? kMaxArtRows - 1 : row);
  if (Reader.Row > Reader.LowestRow) Reader.LowestRow = Reader.Row;
}

// Draws a character at the cursor and moves on, to the next row at once
// after the last column.
void DrawCharacter(uint8_t code) {
  PutCell(Reader.Column, Reader.Row, code, FindPenAttribute());
  if (Reader.Row + 1 > Reader.RowCount) Reader.RowCount = Reader.Row + 1;
  if (Reader.Column + 1 >= Reader.Width) {
    MoveCursor(0, Reader.Row + 1);
  } else {
    ++Reader.Column;
  }
}

// Moves the cursor to the next tab stop, or to the next row past the last column.
void MoveToTabStop() {
  const int stop = (Reader.Column / kTabStop + 1) * kTabStop;
  if (stop >= Reader.Width) {
    MoveCursor(0, Reader.Row + 1);
  } else {
    MoveCursor(stop, Reader.Row);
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

// Erases part of the screen: 0 from the cursor on, 1 up to it, 2 all of it.
void EraseDisplay(int mode) {
  const int top = FindScreenTop();
  const int end = top + kScreenRows;
  if (mode == 0) {
    EraseLine(Reader.Row, Reader.Column, kScreenColumns - 1);
    for (int row = std::max(Reader.Row + 1, top); row < end; ++row) EraseLine(row, 0, kScreenColumns - 1);
  } else if (mode == 1) {
    for (int row = top; row < Reader.Row; ++row) EraseLine(row, 0, kScreenColumns - 1);
    EraseLine(Reader.Row, 0, Reader.Column);
  } else if (mode == 2) {
    for (int row = top; row < end; ++row) EraseLine(row, 0, kScreenColumns - 1);
    MoveCursor(0, top);
  }
}

// Erases part of the cursor's row: 0 from the cursor on, 1 up to it, 2 all of it.
void EraseInLine(int mode) {
  if (mode == 0) EraseLine(Reader.Row, Reader.Column, kScreenColumns - 1);
  if (mode == 1) EraseLine(Reader.Row, 0, Reader.Column);
  if (mode == 2) EraseLine(Reader.Row, 0, kScreenColumns - 1);
}

// Carries out a complete sequence with final byte `final`.
void RunSequence(uint8_t final) {
  if (Reader.IsIgnored) return;
  switch (final) {
    case 'H':
    case 'f': MoveCursor(TakeCount(1) - 1, TakeCount(0) - 1); break;
    case 'A': MoveCursor(Reader.Column, Reader.Row - TakeCount(0)); break;
    case 'B': MoveCursor(Reader.Column, Reader.Row + TakeCount(0)); break;
    case 'C': MoveCursor(Reader.Column + TakeCount(0), Reader.Row); break;
    case 'D': MoveCursor(Reader.Column - TakeCount(0), Reader.Row); break;
    case 's':
      Reader.SavedColumn = Reader.Column;
      Reader.SavedRow = Reader.Row;
      break;
    case 'u': MoveCursor(Reader.SavedColumn, Reader.SavedRow); break;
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
    MoveCursor(0, Reader.Row);
  } else if (byte == kLineFeed) {
    MoveCursor(0, Reader.Row + 1);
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

SauceInfo FindSauce(const uint8_t* bytes, size_t length) {
  SauceInfo info = {false, length, 0, 0, 0, false};
  if (length < kSauceBytes) return info;
  const uint8_t* record = bytes + length - kSauceBytes;
  if (std::memcmp(record, "SAUCE00", 7) != 0) return info;
  info.IsPresent = true;
  size_t end = length - kSauceBytes;
  const size_t commentBytes = 5 + record[kSauceCommentsOffset] * kSauceCommentLineBytes;
  const bool hasComments = record[kSauceCommentsOffset] > 0 && end >= commentBytes &&
                           std::memcmp(bytes + end - commentBytes, "COMNT", 5) == 0;
  if (hasComments) end -= commentBytes;
  if (end > 0 && bytes[end - 1] == kDosEndOfFile) --end;
  info.ArtLength = end;
  info.DataType = record[kSauceDataTypeOffset];
  info.FileType = record[kSauceFileTypeOffset];
  info.IsIce = (record[kSauceFlagsOffset] & kSauceIceFlag) != 0;
  const bool isText = record[kSauceDataTypeOffset] == kSauceCharacterData &&
                      record[kSauceFileTypeOffset] <= kSauceLastTextFileType;
  if (isText) info.Width = record[kSauceInfo1Offset] | (record[kSauceInfo1Offset + 1] << 8);
  return info;
}

void ReadAnsiArt(const uint8_t* bytes, size_t length, int fromRow, uint8_t* screen, ArtNotes& notes) {
  const SauceInfo sauce = FindSauce(bytes, length);
  int width = sauce.Width > 0 ? sauce.Width : kScreenColumns;
  if (width > kMaxAnsiArtWidth) width = kMaxAnsiArtWidth;
  Reader = {};
  std::memset(IsRowInUse, 0, sizeof IsRowInUse);
  Reader.Width = width;
  Reader.State = ParseState::Text;
  ResetPen();
  for (size_t at = 0; at < sauce.ArtLength; ++at) {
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
    if (!ReadTextByte(byte)) break;
  }
  const int top = fromRow < 0 ? 0 : (fromRow > kMaxArtRows - kScreenRows ? kMaxArtRows - kScreenRows : fromRow);
  for (int row = 0; row < kScreenRows; ++row) {
    uint8_t* line = screen + row * kRowBytes;
    if (IsRowInUse[top + row]) {
      std::memcpy(line, Canvas[top + row], kRowBytes);
    } else {
      FillBlankRow(line);
    }
  }
  notes = {width, Reader.RowCount, sauce.IsPresent, sauce.IsIce, false, false};
}

}  // namespace authoring

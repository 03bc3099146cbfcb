// Reading ANSI art: the SAUCE record found first, then a small state machine
// (text, escape, control sequence) over the art's bytes with a cursor and a
// pen, as ANSI.SYS drew them on the text screen.
//
// Choices for what the editors leave open, made for the art as they save it:
// - Wrapping is deferred: a character in the last column leaves the cursor
//   there, and only the next character goes on to the next row. So a full
//   row that ends in CR LF takes one row, and so does one without them.
// - LF also goes back to column 0, as art saved with bare LFs expects.
// - Every other byte below 0x20 (tab, bell, backspace) is drawn as its glyph;
//   the editors use them as pictures.
// - Erasing fills with spaces in the current attribute, as ANSI.SYS does;
//   ESC [ 2 J also takes the cursor home.
// - Unknown sequences, private ones (ESC [ ? 7 h) and SGR codes other than
//   the colours, bold and blink are skipped (38 and 48 with their colour);
//   a control byte inside a sequence ends it and is then read as text.
#include "tools/authoring/ansi_reader.h"

#include <cstring>

#include "console/cell_store.h"

namespace authoring {
namespace {

using console::kScreenColumns;
using console::kScreenRows;
constexpr int kRowBytes = kScreenColumns * 2;

// Bounds that keep the cursor and the numbers small whatever the bytes say.
constexpr int kMaxArtRows = 10000;
constexpr int kMaxParams = 16;
constexpr int kMaxParamValue = 9999;

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;

// Where the SAUCE record keeps its fields.
constexpr size_t kSauceDataTypeOffset = 94;
constexpr size_t kSauceFileTypeOffset = 95;
constexpr size_t kSauceInfo1Offset = 96;  // 16 bits, little-endian: the width of a character file
constexpr size_t kSauceCommentsOffset = 104;
constexpr uint8_t kSauceCharacterData = 1;
constexpr uint8_t kSauceLastTextFileType = 2;  // ASCII 0, ANSi 1, ANSiMation 2

enum class ParseState : uint8_t {
  Text,      // characters and the control bytes CR, LF, SUB and ESC
  Escape,    // after ESC: '[' starts a sequence
  Sequence,  // after ESC [: parameters, then the final byte
};

// The reader's cursor, pen and sequence in progress.
struct ArtReader {
  uint8_t* Screen;
  int Width;
  int Column;          // 0-based; may lie past the screen's 80 for wider art
  int Row;             // 0-based; may lie past the screen's 25 for taller art
  bool IsWrapPending;  // a character went into the last column
  int SavedColumn;
  int SavedRow;
  uint8_t Foreground;  // attribute colour 0-7
  uint8_t Background;
  bool IsBold;
  bool IsBlink;
  ParseState State;
  int Params[kMaxParams];  // -1 where a parameter was left out
  int ParamIndex;          // the parameter being read
  bool IsIgnored;          // a private or intermediate byte: the sequence does nothing
  int RowCount;
};

ArtReader Reader;

// Sets the pen to ANSI.SYS's start: grey on black.
void ResetPen() {
  Reader.Foreground = 7;
  Reader.Background = 0;
  Reader.IsBold = false;
  Reader.IsBlink = false;
}

// The attribute byte the pen draws with.
uint8_t FindPenAttribute() {
  return static_cast<uint8_t>(Reader.Foreground | (Reader.IsBold ? 0x08 : 0) | (Reader.Background << 4) |
                              (Reader.IsBlink ? 0x80 : 0));
}

// Writes one cell when it lies on the screen.
void PutCell(int column, int row, uint8_t code, uint8_t attribute) {
  if (column < 0 || column >= kScreenColumns || row < 0 || row >= kScreenRows) return;
  uint8_t* cell = Reader.Screen + row * kRowBytes + column * 2;
  cell[0] = code;
  cell[1] = attribute;
}

// Fills columns `from` to `to` (inclusive) of `row` with spaces in the pen's attribute.
void EraseLine(int row, int from, int to) {
  for (int column = from; column <= to && column < kScreenColumns; ++column) {
    PutCell(column, row, ' ', FindPenAttribute());
  }
}

// Moves the cursor to (column, row), held inside the art's bounds.
void MoveCursor(int column, int row) {
  Reader.Column = column < 0 ? 0 : (column >= Reader.Width ? Reader.Width - 1 : column);
  Reader.Row = row < 0 ? 0 : (row >= kMaxArtRows ? kMaxArtRows - 1 : row);
  Reader.IsWrapPending = false;
}

// Draws a character at the cursor and moves on.
void DrawCharacter(uint8_t code) {
  if (Reader.IsWrapPending) MoveCursor(0, Reader.Row + 1);
  PutCell(Reader.Column, Reader.Row, code, FindPenAttribute());
  if (Reader.Row + 1 > Reader.RowCount) Reader.RowCount = Reader.Row + 1;
  if (Reader.Column + 1 >= Reader.Width) {
    Reader.IsWrapPending = true;
  } else {
    ++Reader.Column;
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
  } else if (code >= 30 && code <= 37) {
    Reader.Foreground = kAttributeColourOfAnsi[code - 30];
  } else if (code == 39) {
    Reader.Foreground = 7;
  } else if (code >= 40 && code <= 47) {
    Reader.Background = kAttributeColourOfAnsi[code - 40];
  } else if (code == 49) {
    Reader.Background = 0;
  }
}

// Erases part of the screen: 0 from the cursor on, 1 up to it, 2 all of it.
void EraseDisplay(int mode) {
  if (mode == 0) {
    EraseLine(Reader.Row, Reader.Column, kScreenColumns - 1);
    for (int row = Reader.Row + 1; row < kScreenRows; ++row) EraseLine(row, 0, kScreenColumns - 1);
  } else if (mode == 1) {
    for (int row = 0; row < Reader.Row && row < kScreenRows; ++row) EraseLine(row, 0, kScreenColumns - 1);
    EraseLine(Reader.Row, 0, Reader.Column);
  } else if (mode == 2) {
    for (int row = 0; row < kScreenRows; ++row) EraseLine(row, 0, kScreenColumns - 1);
    MoveCursor(0, 0);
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
  SauceInfo info = {false, length, 0};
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
  const bool isText = record[kSauceDataTypeOffset] == kSauceCharacterData &&
                      record[kSauceFileTypeOffset] <= kSauceLastTextFileType;
  if (isText) info.Width = record[kSauceInfo1Offset] | (record[kSauceInfo1Offset + 1] << 8);
  return info;
}

void ReadAnsiArt(const uint8_t* bytes, size_t length, uint8_t* screen, AnsiArtNotes& notes) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    screen[i * 2] = ' ';
    screen[i * 2 + 1] = 0x07;
  }
  const SauceInfo sauce = FindSauce(bytes, length);
  int width = sauce.Width > 0 ? sauce.Width : kScreenColumns;
  if (width > kMaxAnsiArtWidth) width = kMaxAnsiArtWidth;
  Reader = {};
  Reader.Screen = screen;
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
  notes = {width, Reader.RowCount, sauce.IsPresent};
}

}  // namespace authoring

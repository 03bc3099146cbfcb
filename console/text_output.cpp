// The cursor, CurrentAttribute and attributed text output into the cell store.
//
// Every byte of a text is written as the character code it is, control bytes
// included: CR, LF, BS and BEL show as their code page 437 symbols and never
// move the cursor. The programs' own texts hold none of them, and a name read
// from the directory must not be able to move its text about the screen. The
// one line break the console writes itself (after the "^C" echo) goes through
// WriteLineBreak.
#include <cstring>

#include "console/console.h"
#include "console_internal.h"
#include "pcscreen/pc_display.h"

namespace console {
namespace {

constexpr size_t kMaxTextLength = 255;  // longer texts are cut, as a string would be

int Column = 1;                // 1-based cursor
int Row = 1;
uint8_t TextAttribute = pcscreen::kBlankAttribute;  // CurrentAttribute

// Moves every row up one and blanks the last row in CurrentAttribute.
void ScrollUp() {
  uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  std::memmove(cells, cells + pcscreen::kRowBytes, pcscreen::kScreenBytes - pcscreen::kRowBytes);
  for (int offset = pcscreen::kScreenBytes - pcscreen::kRowBytes; offset < pcscreen::kScreenBytes; offset += 2) {
    cells[offset] = ' ';
    cells[offset + 1] = TextAttribute;
  }
}

// Puts one character at the cursor and moves the cursor on.
void PutCharacter(uint8_t code) {
  uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  const int offset = (Row - 1) * pcscreen::kRowBytes + (Column - 1) * 2;
  cells[offset] = code;
  cells[offset + 1] = TextAttribute;
  if (++Column > pcscreen::kScreenColumns) WriteLineBreak();
}

// Acts on a pending Ctrl-Break; true when text output may go on.
bool IsTextOutputAllowed() {
  NoteCall(ConsoleCall::Other);
  if (IsCtrlBreakNoted()) ActOnCtrlBreak();
  return IoStatus() == 0;
}

}  // namespace

void StartTextOutput() {
  Column = 1;
  Row = 1;
  TextAttribute = pcscreen::WithoutBlink(pcscreen::TextCellMemory(pcscreen::kColourSegment)[1]);
}

void ResetTextOutput() {
  Column = 1;
  Row = 1;
  TextAttribute = pcscreen::kBlankAttribute;
}

uint8_t CurrentAttribute() { return TextAttribute; }

void SetCurrentAttribute(uint8_t attribute) {
  NoteCall(ConsoleCall::Other);
  TextAttribute = attribute;
}

void MoveCursor(int column, int row) {
  NoteCall(ConsoleCall::Other);
  if (column < 1 || column > pcscreen::kScreenColumns || row < 1 || row > pcscreen::kScreenRows) return;
  Column = column;
  Row = row;
}

int CursorColumn() { return Column; }

int CursorRow() { return Row; }

void WriteLineBreak() {
  Column = 1;
  if (++Row > pcscreen::kScreenRows) {
    ScrollUp();
    Row = pcscreen::kScreenRows;
  }
}

void WriteTextAlways(const char* text, int length) {
  for (int i = 0; i < length; ++i) PutCharacter(static_cast<uint8_t>(text[i]));
}

void WriteText(std::string_view text) {
  if (!IsTextOutputAllowed()) return;
  const size_t length = text.size() < kMaxTextLength ? text.size() : kMaxTextLength;
  WriteTextAlways(text.data(), static_cast<int>(length));
}

void WriteNumber(int32_t value) {
  if (!IsTextOutputAllowed()) return;
  // Digits from the right; the magnitude is taken in 64 bits so that
  // -2147483648 has one too.
  char digits[12];
  int start = sizeof digits;
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  do {
    digits[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) digits[--start] = '-';
  WriteTextAlways(digits + start, static_cast<int>(sizeof digits) - start);
}

}  // namespace console

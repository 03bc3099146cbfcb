// Writing ANSI art: the cells row by row with the fewest SGR parameters
// from one pen to the next, then the end-of-file byte and the SAUCE record.
//
// The art is meant for a file, not a terminal: its glyphs are code page 437
// bytes, and codes below 0x20 go out as they are.
#include "art/ansi_writer.h"

#include "art/sauce.h"
#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"
#include "terminal/byte_sink.h"

namespace art {
namespace {

using pcscreen::kScreenColumns;
using pcscreen::kScreenRows;
using pcscreen::kBlankAttribute;

// The longest colour change, "ESC[0;1;5;37;47m", and a glyph, in every cell.
static_assert(pcscreen::kScreenCells * 15 + kScreenRows * 2 + 16 + 1 + kSauceBytes <= kAnsiArtCapacity,
              "the art of any screen must fit");

using terminal::AppendBytes;
using terminal::ByteSink;

// SGR parameters being collected, separated by ';'.
struct SgrText {
  char Text[24];
  size_t Length;
};

// Adds one SGR parameter (0 to 99).
void AddParam(SgrText& sgr, int value) {
  if (sgr.Length > 0) sgr.Text[sgr.Length++] = ';';
  if (value >= 10) sgr.Text[sgr.Length++] = static_cast<char>('0' + value / 10);
  sgr.Text[sgr.Length++] = static_cast<char>('0' + value % 10);
}

// The parameters that take the pen from SGR 0 (grey on black) to `attribute`.
SgrText FindWholeChange(uint8_t attribute) {
  SgrText sgr = {{}, 0};
  AddParam(sgr, 0);
  const int foreground = pcscreen::BaseForegroundOf(attribute);
  const int background = pcscreen::BackgroundOf(attribute);
  if (pcscreen::IsBright(attribute)) AddParam(sgr, 1);
  if (pcscreen::IsBlinking(attribute)) AddParam(sgr, 5);
  if (foreground != pcscreen::BaseForegroundOf(kBlankAttribute)) AddParam(sgr, 30 + pcscreen::AnsiOf(foreground));
  if (background != pcscreen::BackgroundOf(kBlankAttribute)) AddParam(sgr, 40 + pcscreen::AnsiOf(background));
  return sgr;
}

// Writes the SGR that changes the pen from `pen` to `attribute`: only what
// differs, unless bold or blink must go off, which only SGR 0 does in ANSI.SYS.
void ChangePen(ByteSink& sink, uint8_t& pen, uint8_t attribute) {
  if (pen == attribute) return;
  const bool isBrightLost = pcscreen::IsBright(pen) && !pcscreen::IsBright(attribute);
  const bool isBlinkLost = pcscreen::IsBlinking(pen) && !pcscreen::IsBlinking(attribute);
  const bool isReset = isBrightLost || isBlinkLost;
  SgrText sgr = {{}, 0};
  if (isReset) {
    sgr = FindWholeChange(attribute);
  } else {
    const int foreground = pcscreen::BaseForegroundOf(attribute);
    const int background = pcscreen::BackgroundOf(attribute);
    if (pcscreen::IsBright(attribute) && !pcscreen::IsBright(pen)) AddParam(sgr, 1);
    if (pcscreen::IsBlinking(attribute) && !pcscreen::IsBlinking(pen)) AddParam(sgr, 5);
    if (foreground != pcscreen::BaseForegroundOf(pen)) AddParam(sgr, 30 + pcscreen::AnsiOf(foreground));
    if (background != pcscreen::BackgroundOf(pen)) AddParam(sgr, 40 + pcscreen::AnsiOf(background));
  }
  AppendBytes(sink, "\x1b[", 2);
  AppendBytes(sink, sgr.Text, sgr.Length);
  AppendBytes(sink, "m", 1);
  pen = attribute;
}

// The byte that draws `code`: a reader acts on TAB, LF, CR, SUB and ESC, so those are spaces.
char FindArtByte(uint8_t code) {
  const bool isActedOn = code == 0x09 || code == 0x0A || code == 0x0D || code == kDosEndOfFile || code == 0x1B;
  return static_cast<char>(isActedOn ? ' ' : code);
}

// Stores a little-endian number of `count` bytes, as SAUCE holds numbers.
void PutLittleEndian(char* out, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Copies a text field into the record, padded with spaces, cut at `count` bytes.
void PutField(char* field, const char* text, size_t count) {
  size_t length = 0;
  while (text != nullptr && length < count && text[length] != '\0') ++length;
  for (size_t i = 0; i < count; ++i) field[i] = i < length ? text[i] : ' ';
}

// Adds the end-of-file byte and the SAUCE record of an 80 x 25 ANSi file of `artLength` bytes.
void AppendSauce(ByteSink& sink, size_t artLength, const SauceText& sauce) {
  char record[kSauceBytes];
  for (char& byte : record) byte = ' ';
  for (size_t i = 0; i < kSauceIdLength; ++i) record[kSauceIdOffset + i] = kSauceId[i];
  PutField(record + kSauceTitleOffset, sauce.Title, kSauceTitleLength);
  PutField(record + kSauceAuthorOffset, sauce.Author, kSauceAuthorLength);
  PutField(record + kSauceGroupOffset, sauce.Group, kSauceGroupLength);
  for (size_t i = 0; i < kSauceDateLength; ++i) record[kSauceDateOffset + i] = sauce.Date[i];
  PutLittleEndian(record + kSauceFileSizeOffset, static_cast<uint32_t>(artLength), 4);
  record[kSauceDataTypeOffset] = kSauceCharacter;
  record[kSauceFileTypeOffset] = kSauceAnsiFile;
  PutLittleEndian(record + kSauceTypeInfoOffset, kScreenColumns, 2);
  PutLittleEndian(record + kSauceTypeInfoOffset + 2, kScreenRows, 2);
  PutLittleEndian(record + kSauceTypeInfoOffset + 4, 0, 4);  // TInfo3 and TInfo4 unused
  record[kSauceCommentsOffset] = 0;  // no comments
  record[kSauceFlagsOffset] = sauce.IsIce ? kSauceIceFlag : 0;  // bit 7 brightens the background rather than blinking
  const char font[] = "IBM VGA";
  for (size_t i = 0; i < kSauceFontNameLength; ++i) record[kSauceFontNameOffset + i] = i < sizeof font - 1 ? font[i] : '\0';
  const char endOfFile = static_cast<char>(kDosEndOfFile);
  AppendBytes(sink, &endOfFile, 1);
  AppendBytes(sink, record, sizeof record);
}

}  // namespace

size_t WriteAnsiArt(const uint8_t* cells, const SauceText& sauce, char* out, size_t capacity) {
  ByteSink sink = {out, capacity, 0, false};
  AppendBytes(sink, "\x1b[0m", 4);
  uint8_t pen = kBlankAttribute;
  bool isAfterFullRow = false;
  for (int row = 0; row < kScreenRows; ++row) {
    const uint8_t* line = cells + row * pcscreen::kRowBytes;
    int end = kScreenColumns;
    while (end > 0 && line[(end - 1) * 2] == ' ' && line[(end - 1) * 2 + 1] == kBlankAttribute) --end;
    // After a full row, readers that wrap at once and readers that wrap at the
    // next character agree only once a character is written: never CR LF first.
    if (isAfterFullRow && end == 0) end = 1;
    isAfterFullRow = end == kScreenColumns;
    for (int column = 0; column < end; ++column) {
      ChangePen(sink, pen, line[column * 2 + 1]);
      const char byte = FindArtByte(line[column * 2]);
      AppendBytes(sink, &byte, 1);
    }
    // A full row wraps by itself; a shorter one needs the line break, but the last row none.
    if (end < kScreenColumns && row + 1 < kScreenRows) AppendBytes(sink, "\r\n", 2);
  }
  AppendBytes(sink, "\x1b[0m", 4);
  AppendSauce(sink, sink.Count, sauce);
  return sink.IsFull ? 0 : sink.Count;
}

size_t WriteAnsiArt(const uint8_t* cells, const char (&date)[9], bool isIce, char* out, size_t capacity) {
  SauceText sauce = {nullptr, nullptr, nullptr, {}, isIce};
  for (int i = 0; i < 9; ++i) sauce.Date[i] = date[i];
  return WriteAnsiArt(cells, sauce, out, capacity);
}

}  // namespace art

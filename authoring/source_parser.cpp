// Reading a text source: the header, the picture grid, the colours grid with
// its legend (or the attributes grid), with every error placed at its line and
// column. The text is read where it lies, line by line, so any size and any
// bytes are handled in one pass without copies.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "authoring/screen_source.h"
#include "pcscreen/cell_store.h"
#include "pcscreen/cp437.h"

namespace authoring {
namespace {

using pcscreen::kScreenColumns;
using pcscreen::kScreenRows;
constexpr int kKeySlots = 128;  // keys are ASCII

// The two codes without a visible glyph of their own, as sources write them.
constexpr char32_t kNullGlyph = U'\u2400';   // ␀ for 0x00
constexpr char32_t kBlankGlyph = U'\u237D';  // ⍽ for 0xFF

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class GridKind : uint8_t { Picture, Colours, Attributes };

// The grid names as messages use them.
constexpr const char* kGridNames[] = {
    "picture",     // GridKind::Picture
    "colours",     // GridKind::Colours
    "attributes",  // GridKind::Attributes
};

struct Line {
  std::string_view Text;  // without its line break, nor a carriage return before it
  int Number;
};

struct LineReader {
  std::string_view Rest;
  int Number;          // of the line last read
  Line Last;           // the line last read
  bool IsLastPending;  // Last is handed out again by the next read
};

// Where a key was first used in the colours grid, for the message if it is undefined.
struct KeyPlace {
  int Line;
  int Column;
};

// Everything the parse has gathered so far.
struct ParseState {
  LineReader Reader;
  std::string_view Whole;  // the whole text, without a byte order mark
  ImageCells* Cells;
  Diagnostic* Error;
  int HeaderLine;
  int LeftColumn;  // columns of the header's LEFT and TOP, for placement errors
  int TopColumn;
  int Rows;        // rows of the grid being read
  KeyPlace PictureRows[kScreenRows];  // where each picture row begins, for a grid with fewer rows
  uint8_t CellKeys[pcscreen::kScreenCells];  // the colours grid's key of each cell
  KeyPlace FirstUse[kKeySlots];  // Line 0: not used
  bool IsKeyDefined[kKeySlots];
  int DefinitionLine[kKeySlots];
  uint8_t KeyAttribute[kKeySlots];
};

// Records an error at `line`, `column` and returns false, so callers can `return Fail(...)`.
[[gnu::format(printf, 4, 5)]] bool Fail(ParseState& state, int line, int column, const char* format, ...) {
  state.Error->Line = line;
  state.Error->Column = column;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(state.Error->Text, sizeof state.Error->Text, format, arguments);
  va_end(arguments);
  return false;
}

// The 1-based character column of byte `offset` of the line: every byte that
// does not continue a UTF-8 character starts one.
int ColumnOf(const Line& line, size_t offset) {
  int column = 1;
  for (size_t i = 0; i < offset && i < line.Text.size(); ++i) {
    if ((static_cast<uint8_t>(line.Text[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

// The column just past the line's last character.
int EndColumnOf(const Line& line) { return ColumnOf(line, line.Text.size()); }

// Whether `c` is a blank: a space or a tab.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Offset of the first character that is not a blank, or the line's length.
size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The line without blanks at either end.
std::string_view Trim(std::string_view text) {
  const size_t begin = SkipBlanks(text, 0);
  size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Reads the next line; false at the end of the text.
bool ReadLine(LineReader& reader, Line& line) {
  if (reader.IsLastPending) {
    reader.IsLastPending = false;
    line = reader.Last;
    return true;
  }
  if (reader.Rest.empty()) return false;
  const size_t breakAt = reader.Rest.find('\n');
  std::string_view text = reader.Rest.substr(0, breakAt);
  reader.Rest = breakAt == std::string_view::npos ? std::string_view() : reader.Rest.substr(breakAt + 1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);  // CRLF line ends
  reader.Last = Line{text, ++reader.Number};
  line = reader.Last;
  return true;
}

// Hands the line last read out again on the next read.
void UnreadLine(LineReader& reader) { reader.IsLastPending = true; }

// Whether the line holds nothing but blanks, or is a comment.
bool IsIgnorable(const Line& line) {
  const size_t at = SkipBlanks(line.Text, 0);
  return at == line.Text.size() || line.Text[at] == '#';
}

// Whether the line is a grid row: its first character past any blanks is '|'.
bool IsRow(const Line& line) {
  const size_t at = SkipBlanks(line.Text, 0);
  return at < line.Text.size() && line.Text[at] == '|';
}

// Reads the next line that is neither blank nor a comment; false at the end.
bool ReadSignificantLine(ParseState& state, Line& line) {
  while (ReadLine(state.Reader, line)) {
    if (!IsIgnorable(line)) return true;
  }
  return false;
}

// Fails at the end of the text, where `what` was still missing.
bool FailAtEnd(ParseState& state, const char* what) {
  const Line& last = state.Reader.Last;
  if (last.Number == 0) return Fail(state, 1, 1, "missing %s", what);
  return Fail(state, last.Number, EndColumnOf(last), "missing %s at the end of the file", what);
}

// Whether `code` is a printable ASCII character that a legend may bind.
bool IsKeyCharacter(uint32_t code) { return code > 0x20 && code < 0x7F && code != '|' && code != '#'; }

// Fails for a character at `offset` of the line that is not a key.
bool FailBadKey(ParseState& state, const Line& line, size_t offset) {
  const int column = ColumnOf(line, offset);
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.Text.data()) + offset;
  char32_t codePoint = 0;
  if (pcscreen::DecodeUtf8(bytes, line.Text.size() - offset, codePoint) == 0) {
    return Fail(state, line.Number, column, "not valid UTF-8");
  }
  if (codePoint == ' ' || codePoint == '\t') {
    return Fail(state, line.Number, column, "a blank is not a key: every cell needs a key");
  }
  if (codePoint == '|' || codePoint == '#') {
    return Fail(state, line.Number, column, "'%c' cannot be a key", static_cast<char>(codePoint));
  }
  return Fail(state, line.Number, column,
              "U+%04X cannot be a key: keys are printable ASCII characters other than space, '|' and '#'",
              static_cast<unsigned>(codePoint));
}

// The code of a picture character, or -1 when code page 437 has none.
int CodeOfPictureGlyph(char32_t glyph) {
  if (glyph == kNullGlyph) return 0x00;
  if (glyph == kBlankGlyph) return 0xFF;
  return pcscreen::CodeOfGlyph(glyph);
}

// Hex digit value, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two hex digits at `at`; -1 when they are not there.
int ReadHexByte(std::string_view text, size_t at) {
  if (at + 2 > text.size()) return -1;
  const int high = HexValue(text[at]);
  const int low = HexValue(text[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// ---- header ----

// The next word of the header from `at`: its offsets, empty at the end.
std::string_view NextWord(std::string_view text, size_t& at, size_t& begin) {
  begin = SkipBlanks(text, at);
  size_t end = begin;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  at = end;
  return text.substr(begin, end - begin);
}

// Reads a placement number of at most `largest`; -1 when it is not one.
int ReadPlacementNumber(std::string_view word, int largest) {
  if (word.empty() || word.size() > 3) return -1;
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= largest ? value : -1;
}

// Reads the header's next word as a placement number from 0 to `largest`;
// `column` receives where it stands, for later errors about the placement.
bool ParsePlacementWord(ParseState& state, const Line& line, size_t& at, int largest, const char* what, int& column,
                        uint8_t& value) {
  size_t begin = 0;
  const std::string_view word = NextWord(line.Text, at, begin);
  column = ColumnOf(line, begin);
  const int number = ReadPlacementNumber(word, largest);
  if (number < 0) return Fail(state, line.Number, column, "expected the block's %s, a number from 0 to %d", what, largest);
  value = static_cast<uint8_t>(number);
  return true;
}

// Whether the text holds control bytes that no source has (images do): a
// text source holds tabs and line ends only.
bool IsBinary(std::string_view text) {
  for (char c : text) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) return true;
  }
  return false;
}

// Reads the header: kind, variant and, for a block, its left column and top row.
bool ParseHeader(ParseState& state) {
  Line line;
  if (!ReadSignificantLine(state, line)) return FailAtEnd(state, "the header ('screen' or 'block')");
  state.HeaderLine = line.Number;
  size_t at = 0;
  size_t begin = 0;
  const std::string_view kind = NextWord(line.Text, at, begin);
  if (kind != "screen" && kind != "block" && IsBinary(state.Whole)) {
    return Fail(state, 1, 1,
                "binary data, not a .screen text source; for an image, 'scrtool source' writes its source "
                "and 'scrtool encode --raw' reads a raw screen");
  }
  if (kind != "screen" && kind != "block") {
    return Fail(state, line.Number, ColumnOf(line, begin),
                "expected the header: 'screen plain', 'screen rotated', 'block plain LEFT TOP' or "
                "'block rotated LEFT TOP'");
  }
  const std::string_view variant = NextWord(line.Text, at, begin);
  if (variant != "plain" && variant != "rotated") {
    return Fail(state, line.Number, ColumnOf(line, begin), "expected the variant, 'plain' or 'rotated'");
  }
  ImageCells& cells = *state.Cells;
  cells.IsBlock = kind == "block";
  cells.IsRotated = variant == "rotated";
  // A full screen's size is fixed; a block's comes from its picture.
  cells.Placement = {.Width = static_cast<uint8_t>(cells.IsBlock ? 0 : kScreenColumns),
                     .Left = 0,
                     .Height = static_cast<uint8_t>(cells.IsBlock ? 0 : kScreenRows),
                     .Top = 0};
  if (cells.IsBlock) {
    pcscreen::CellRect& placement = cells.Placement;
    if (!ParsePlacementWord(state, line, at, kScreenColumns - 1, "left column", state.LeftColumn, placement.Left) ||
        !ParsePlacementWord(state, line, at, kScreenRows - 1, "top row", state.TopColumn, placement.Top)) {
      return false;
    }
  }
  if (!NextWord(line.Text, at, begin).empty()) {
    return Fail(state, line.Number, ColumnOf(line, begin), "unexpected text after the header");
  }
  return true;
}

// ---- grids ----

// Reads the section word `word` alone on its line, after blank and comment lines.
bool ParseSectionWord(ParseState& state, std::string_view word, const char* expected) {
  Line line;
  if (!ReadSignificantLine(state, line)) return FailAtEnd(state, expected);
  if (Trim(line.Text) != word) {
    return Fail(state, line.Number, ColumnOf(line, SkipBlanks(line.Text, 0)), "expected %s", expected);
  }
  return true;
}

// Finds a row's cells: from after its first '|' to its last '|', behind which
// only blanks may follow. A '|' inside is a cell (the glyph of 0x7C).
bool FindRowCells(ParseState& state, const Line& line, size_t& begin, size_t& end) {
  begin = SkipBlanks(line.Text, 0) + 1;
  end = line.Text.rfind('|');
  if (end < begin) return Fail(state, line.Number, EndColumnOf(line), "the row has no closing '|'");
  const size_t after = SkipBlanks(line.Text, end + 1);
  if (after < line.Text.size() && line.Text[after] == '#') {
    return Fail(state, line.Number, ColumnOf(line, after),
                "nothing may follow a row's closing '|', not even a comment: put it on a line of its own");
  }
  if (after < line.Text.size()) {
    return Fail(state, line.Number, ColumnOf(line, after), "nothing may follow a row's closing '|'");
  }
  return true;
}

// Fails for a row whose cell count differs from the picture's width.
bool FailRowWidth(ParseState& state, const Line& line, size_t offset, int count, bool isLonger) {
  const int column = ColumnOf(line, offset);
  const ImageCells& cells = *state.Cells;
  if (isLonger) {
    if (!cells.IsBlock) return Fail(state, line.Number, column, "the row is longer than a full screen's 80 cells");
    if (state.Rows == 0 && cells.Placement.Width == 0) {
      return Fail(state, line.Number, column, "the row is longer than a block's %d columns", kScreenColumns);
    }
    return Fail(state, line.Number, column, "the row is longer than the picture's %d cells", cells.Placement.Width);
  }
  if (count == 0) return Fail(state, line.Number, column, "the row has no cells");
  if (!cells.IsBlock) return Fail(state, line.Number, column, "the row has %d of a full screen's 80 cells", count);
  return Fail(state, line.Number, column, "the row has %d of the picture's %d cells", count, cells.Placement.Width);
}

// Reads one picture row into the character plane; the first row of a block
// sets its width.
bool ParsePictureRow(ParseState& state, const Line& line, size_t begin, size_t end) {
  ImageCells& cells = *state.Cells;
  const int width = cells.Placement.Width;  // 0 while the first row of a block is read
  const int limit = width != 0 ? width : kScreenColumns;
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.Text.data());
  int count = 0;
  size_t at = begin;
  while (at < end) {
    char32_t glyph = 0;
    const size_t length = pcscreen::DecodeUtf8(bytes + at, end - at, glyph);
    if (length == 0) return Fail(state, line.Number, ColumnOf(line, at), "not valid UTF-8");
    const int code = CodeOfPictureGlyph(glyph);
    if (code < 0) {
      return Fail(state, line.Number, ColumnOf(line, at), "U+%04X is not a code page 437 glyph",
                  static_cast<unsigned>(glyph));
    }
    if (count == limit) return FailRowWidth(state, line, at, count, true);
    cells.Chars[state.Rows * width + count] = static_cast<uint8_t>(code);
    ++count;
    at += length;
  }
  if (width == 0 && count > 0) {
    cells.Placement.Width = static_cast<uint8_t>(count);  // the first row of a block
  } else if (count != width || count == 0) {
    return FailRowWidth(state, line, end, count, false);
  }
  return true;
}

// Reads one row of keys.
bool ParseColoursRow(ParseState& state, const Line& line, size_t begin, size_t end) {
  const int width = state.Cells->Placement.Width;
  int count = 0;
  for (size_t at = begin; at < end; ++at) {
    const auto key = static_cast<uint8_t>(line.Text[at]);
    if (!IsKeyCharacter(key)) return FailBadKey(state, line, at);
    if (count == width) return FailRowWidth(state, line, at, count, true);
    const int cell = state.Rows * width + count;
    state.CellKeys[cell] = key;
    if (state.FirstUse[key].Line == 0) state.FirstUse[key] = KeyPlace{line.Number, ColumnOf(line, at)};
    ++count;
  }
  if (count != width) return FailRowWidth(state, line, end, count, false);
  return true;
}

// Reads one row of attribute bytes, two hex digits each, a space between.
bool ParseAttributesRow(ParseState& state, const Line& line, size_t begin, size_t end) {
  const int width = state.Cells->Placement.Width;
  size_t at = begin;
  for (int count = 0; count < width; ++count) {
    if (count > 0) {
      if (at >= end) return FailRowWidth(state, line, end, count, false);
      if (line.Text[at] != ' ') {
        return Fail(state, line.Number, ColumnOf(line, at), "expected one space between attribute bytes");
      }
      ++at;
    }
    const int value = at + 2 <= end ? ReadHexByte(line.Text, at) : -1;
    if (value < 0) {
      if (at >= end) return FailRowWidth(state, line, end, count, false);
      return Fail(state, line.Number, ColumnOf(line, at), "expected an attribute byte as two hexadecimal digits");
    }
    state.Cells->Attrs[state.Rows * width + count] = static_cast<uint8_t>(value);
    at += 2;
  }
  if (at < end) return FailRowWidth(state, line, at, width, true);
  return true;
}

// Fails when the grid just read has a number of rows other than the picture's.
bool CheckGridHeight(ParseState& state, GridKind kind, const Line* ending) {
  const ImageCells& cells = *state.Cells;
  const int line = ending != nullptr ? ending->Number : state.Reader.Last.Number;
  const int column = ending != nullptr ? ColumnOf(*ending, SkipBlanks(ending->Text, 0)) : EndColumnOf(state.Reader.Last);
  if (kind == GridKind::Picture) {
    if (!cells.IsBlock && state.Rows != kScreenRows) {
      return Fail(state, line, column, "the picture has %d of a full screen's %d rows", state.Rows, kScreenRows);
    }
    return true;
  }
  if (cells.IsBlock && state.Rows < cells.Placement.Height) {
    // A block's picture sets its height, so the picture's first row without a
    // match is the place to look: an extra picture row is the likelier slip.
    const KeyPlace& extra = state.PictureRows[state.Rows];
    return Fail(state, extra.Line, extra.Column, "the picture's row %d has no row in the %s grid, which has %d of its %d rows",
                state.Rows + 1, kGridNames[static_cast<int>(kind)], state.Rows, cells.Placement.Height);
  }
  if (state.Rows != cells.Placement.Height) {
    return Fail(state, line, column, "the %s grid has %d of the picture's %d rows", kGridNames[static_cast<int>(kind)],
                state.Rows, cells.Placement.Height);
  }
  return true;
}

// Reads the rows of a grid after its section word: consecutive row lines.
bool ParseGrid(ParseState& state, GridKind kind) {
  const ImageCells& cells = *state.Cells;
  const char* name = kGridNames[static_cast<int>(kind)];
  const int maxRows = kind == GridKind::Picture ? kScreenRows : cells.Placement.Height;
  state.Rows = 0;
  Line line;
  if (!ReadSignificantLine(state, line)) return FailAtEnd(state, "the grid's rows");
  if (!IsRow(line)) {
    return Fail(state, line.Number, ColumnOf(line, SkipBlanks(line.Text, 0)),
                "expected the %s grid: rows between two '|'", name);
  }
  bool hasLine = true;
  while (hasLine && IsRow(line)) {
    if (state.Rows == maxRows) {
      const int column = ColumnOf(line, SkipBlanks(line.Text, 0));
      if (kind == GridKind::Picture) return Fail(state, line.Number, column, "more than %d rows", kScreenRows);
      return Fail(state, line.Number, column, "the %s grid has more rows than the picture (%d)", name, maxRows);
    }
    size_t begin = 0;
    size_t end = 0;
    if (!FindRowCells(state, line, begin, end)) return false;
    bool isRowRead = false;
    switch (kind) {
      case GridKind::Picture: isRowRead = ParsePictureRow(state, line, begin, end); break;
      case GridKind::Colours: isRowRead = ParseColoursRow(state, line, begin, end); break;
      case GridKind::Attributes: isRowRead = ParseAttributesRow(state, line, begin, end); break;
    }
    if (!isRowRead) return false;
    if (kind == GridKind::Picture) state.PictureRows[state.Rows] = KeyPlace{line.Number, ColumnOf(line, begin - 1)};
    ++state.Rows;
    hasLine = ReadLine(state.Reader, line);
  }
  // The line that ended the grid belongs to what follows.
  if (hasLine) UnreadLine(state.Reader);
  if (!CheckGridHeight(state, kind, hasLine ? &line : nullptr)) return false;
  if (kind == GridKind::Picture) state.Cells->Placement.Height = static_cast<uint8_t>(state.Rows);
  return true;
}

// After a grid, a row behind blank or comment lines is an error of its own.
bool FailRowAfterBreak(ParseState& state, const Line& line, GridKind kind) {
  return Fail(state, line.Number, ColumnOf(line, SkipBlanks(line.Text, 0)),
              "a row after the end of the %s grid: the rows of a grid are on consecutive lines",
              kGridNames[static_cast<int>(kind)]);
}

// Fails unless the block's rectangle lies on the screen.
bool CheckPlacement(ParseState& state) {
  const pcscreen::CellRect& placement = state.Cells->Placement;
  if (placement.Left + placement.Width > kScreenColumns && placement.Top + placement.Height > kScreenRows) {
    return Fail(state, state.HeaderLine, state.LeftColumn,
                "the block does not lie on the screen: left column %d + width %d is more than %d, and top row %d "
                "+ height %d is more than %d",
                placement.Left, placement.Width, kScreenColumns, placement.Top, placement.Height, kScreenRows);
  }
  if (placement.Left + placement.Width > kScreenColumns) {
    return Fail(state, state.HeaderLine, state.LeftColumn,
                "the block does not lie on the screen: left column %d + width %d is more than %d", placement.Left,
                placement.Width, kScreenColumns);
  }
  if (placement.Top + placement.Height > kScreenRows) {
    return Fail(state, state.HeaderLine, state.TopColumn,
                "the block does not lie on the screen: top row %d + height %d is more than %d", placement.Top,
                placement.Height, kScreenRows);
  }
  return true;
}

// ---- legend ----

// Reads one legend line: KEY, blanks, the attribute byte, an optional comment.
bool ParseLegendLine(ParseState& state, const Line& line) {
  const std::string_view text = line.Text;
  size_t at = SkipBlanks(text, 0);
  const auto key = static_cast<uint8_t>(text[at]);
  if (!IsKeyCharacter(key)) return FailBadKey(state, line, at);
  const int keyColumn = ColumnOf(line, at);
  ++at;
  if (at < text.size() && !IsBlank(text[at])) {
    return Fail(state, line.Number, ColumnOf(line, at), "expected a blank after the key: a key is one character");
  }
  at = SkipBlanks(text, at);
  const size_t byteAt = at;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) at += 2;
  const int value = ReadHexByte(text, at);
  at += 2;
  if (value < 0 || (at < text.size() && !IsBlank(text[at]) && text[at] != '#')) {
    return Fail(state, line.Number, ColumnOf(line, byteAt),
                "expected the attribute byte as two hexadecimal digits, as 1F or 0x1F");
  }
  at = SkipBlanks(text, at);
  if (at < text.size() && text[at] != '#') {
    return Fail(state, line.Number, ColumnOf(line, at), "unexpected text after the attribute byte");
  }
  if (state.IsKeyDefined[key]) {
    return Fail(state, line.Number, keyColumn, "key '%c' is defined twice; first on line %d", static_cast<char>(key),
                state.DefinitionLine[key]);
  }
  state.IsKeyDefined[key] = true;
  state.DefinitionLine[key] = line.Number;
  state.KeyAttribute[key] = static_cast<uint8_t>(value);
  return true;
}

// Reads the legend to the end of the text and gives every cell its attribute.
bool ParseLegend(ParseState& state) {
  Line line;
  while (ReadSignificantLine(state, line)) {
    if (!ParseLegendLine(state, line)) return false;
  }
  const int count = CountCells(*state.Cells);
  for (int cell = 0; cell < count; ++cell) {
    const uint8_t key = state.CellKeys[cell];
    if (!state.IsKeyDefined[key]) {
      const KeyPlace& place = state.FirstUse[key];
      return Fail(state, place.Line, place.Column, "key '%c' is not in the legend", static_cast<char>(key));
    }
    state.Cells->Attrs[cell] = state.KeyAttribute[key];
  }
  return true;
}

// Reads the section after the picture: colours and legend, or attributes.
bool ParseColours(ParseState& state) {
  Line line;
  if (!ReadSignificantLine(state, line)) return FailAtEnd(state, "the 'colours' or 'attributes' section");
  if (IsRow(line)) return FailRowAfterBreak(state, line, GridKind::Picture);
  const std::string_view word = Trim(line.Text);
  if (word == "attributes") {
    if (!ParseGrid(state, GridKind::Attributes)) return false;
    if (ReadSignificantLine(state, line)) {
      if (IsRow(line)) return FailRowAfterBreak(state, line, GridKind::Attributes);
      return Fail(state, line.Number, ColumnOf(line, SkipBlanks(line.Text, 0)),
                  "unexpected text after the attributes grid");
    }
    return true;
  }
  if (word != "colours") {
    return Fail(state, line.Number, ColumnOf(line, SkipBlanks(line.Text, 0)), "expected 'colours' or 'attributes'");
  }
  if (!ParseGrid(state, GridKind::Colours)) return false;
  if (ReadSignificantLine(state, line)) {
    if (IsRow(line)) return FailRowAfterBreak(state, line, GridKind::Colours);
    UnreadLine(state.Reader);
  }
  if (!ParseSectionWord(state, "legend", "'legend'")) return false;
  return ParseLegend(state);
}

}  // namespace

// In order: header, picture, placement check, then colours and legend or attributes.
bool ParseScreenSource(const char* text, size_t length, ImageCells& cells, Diagnostic& error) {
  ParseState state{};
  std::string_view whole(text, length);
  if (whole.substr(0, kByteOrderMark.size()) == kByteOrderMark) whole.remove_prefix(kByteOrderMark.size());
  state.Reader.Rest = whole;
  state.Whole = whole;
  state.Cells = &cells;
  state.Error = &error;
  error = Diagnostic{};
  return ParseHeader(state) && ParseSectionWord(state, "picture", "'picture'") &&
         ParseGrid(state, GridKind::Picture) && CheckPlacement(state) && ParseColours(state);
}

}  // namespace authoring

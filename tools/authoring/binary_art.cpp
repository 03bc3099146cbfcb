// Reading binary art: each reader checks what it is given first and stops
// with a message at the first fault, then walks the cells, putting those of
// the window on the screen.
//
// XBin's compressed cells are taken as one stream of width x height cells,
// so a run may go on from one row to the next; a run past the last cell is
// cut there.
#include "tools/authoring/binary_art.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"

namespace authoring {
namespace {

using pcscreen::kScreenColumns;
using pcscreen::kScreenRows;
constexpr int kRowBytes = kScreenColumns * 2;

// The XBin header: signature, width and height (16 bits, little-endian),
// font height, flags.
constexpr uint8_t kXBinSignature[5] = {'X', 'B', 'I', 'N', 0x1A};
constexpr size_t kXBinHeaderBytes = 11;
constexpr size_t kXBinWidthOffset = 5;
constexpr size_t kXBinHeightOffset = 7;
constexpr size_t kXBinFontHeightOffset = 9;
constexpr size_t kXBinFlagsOffset = 10;
constexpr int kMaxXBinFontHeight = 32;
constexpr size_t kXBinPaletteBytes = 48;  // 16 x red, green, blue of 6 bits

// The XBin flags, one bit each.
constexpr uint8_t kXBinHasPalette = 0x01;
constexpr uint8_t kXBinHasFont = 0x02;
constexpr uint8_t kXBinIsCompressed = 0x04;
constexpr uint8_t kXBinIsNonBlink = 0x08;   // iCE: bit 7 is a bright background
constexpr uint8_t kXBinHas512Chars = 0x10;  // the font has 512 glyphs

// What a compressed run repeats, from the top two bits of its first byte.
enum class XBinRun : uint8_t {
  Raw,            // count character and attribute pairs
  SameCharacter,  // one character, then count attributes
  SameAttribute,  // one attribute, then count characters
  SameCell,       // one character and one attribute, count times
};

// Where the cells go: the window of 25 rows from FromRow, 80 columns wide.
struct CellWindow {
  uint8_t* Screen;
  int Width;    // the art's columns
  int FromRow;  // the art's row shown at the top
};

// Fills the screen with spaces in the blank attribute.
void ClearScreen(uint8_t* screen) {
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    screen[i * 2] = ' ';
    screen[i * 2 + 1] = pcscreen::kBlankAttribute;
  }
}

// Puts cell `index` of the art (row by row) on the screen when the window holds it.
void PutArtCell(const CellWindow& window, size_t index, uint8_t code, uint8_t attribute) {
  const size_t row = index / static_cast<size_t>(window.Width);
  const size_t column = index % static_cast<size_t>(window.Width);
  if (row < static_cast<size_t>(window.FromRow) || row >= static_cast<size_t>(window.FromRow) + kScreenRows ||
      column >= kScreenColumns) {
    return;
  }
  uint8_t* cell = window.Screen + (row - window.FromRow) * kRowBytes + column * 2;
  cell[0] = code;
  cell[1] = attribute;
}

// A 16-bit little-endian number.
int ReadUint16(const uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// Sets the problem's message; returns false.
[[gnu::format(printf, 2, 3)]] bool Fail(ArtProblem& problem, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(problem.Message, sizeof problem.Message, format, arguments);
  va_end(arguments);
  return false;
}

// Decodes `cellCount` compressed cells from `data` into the window; false
// with `problem` set when the data ends first.
bool DecodeXBinCells(const uint8_t* data, size_t length, size_t cellCount, const CellWindow& window,
                     ArtProblem& problem) {
  size_t at = 0;
  size_t cell = 0;
  while (cell < cellCount) {
    if (at >= length) return Fail(problem, "the compressed cells end after %zu of %zu cells", cell, cellCount);
    const auto run = static_cast<XBinRun>(data[at] >> 6);
    const size_t count = (data[at] & 0x3F) + 1u;
    ++at;
    // The bytes the run needs after its first byte.
    const size_t needed = run == XBinRun::Raw ? 2 * count : (run == XBinRun::SameCell ? 2 : 1 + count);
    if (length - at < needed) return Fail(problem, "the compressed cells end after %zu of %zu cells", cell, cellCount);
    const uint8_t* bytes = data + at;
    for (size_t i = 0; i < count && cell < cellCount; ++i, ++cell) {
      switch (run) {
        case XBinRun::Raw: PutArtCell(window, cell, bytes[2 * i], bytes[2 * i + 1]); break;
        case XBinRun::SameCharacter: PutArtCell(window, cell, bytes[0], bytes[1 + i]); break;
        case XBinRun::SameAttribute: PutArtCell(window, cell, bytes[1 + i], bytes[0]); break;
        case XBinRun::SameCell: PutArtCell(window, cell, bytes[0], bytes[1]); break;
      }
    }
    at += needed;
  }
  return true;
}

}  // namespace

bool HasXBinSignature(const uint8_t* bytes, size_t length) {
  return length >= sizeof kXBinSignature && std::memcmp(bytes, kXBinSignature, sizeof kXBinSignature) == 0;
}

bool ReadBinaryText(const uint8_t* bytes, size_t length, int width, int fromRow, uint8_t* screen, ArtNotes& notes,
                    ArtProblem& problem) {
  const SauceInfo sauce = FindSauce(bytes, length);
  const bool hasSauceWidth = sauce.IsPresent && sauce.DataType == kSauceBinaryText && sauce.FileType > 0;
  const int columns = hasSauceWidth ? sauce.FileType * 2 : (width > 0 ? width : kDefaultBinaryTextWidth);
  const size_t rowBytes = static_cast<size_t>(columns) * 2;
  if (sauce.ArtLength < 2) return Fail(problem, "the BinaryText holds no cells");
  if (fromRow < 0) return Fail(problem, "no row %d", fromRow);
  ClearScreen(screen);
  const size_t rowCount = (sauce.ArtLength + rowBytes - 1) / rowBytes;
  notes = {columns, rowCount > kMaxArtRows ? kMaxArtRows : static_cast<int>(rowCount), sauce.IsPresent,
           sauce.IsIce, false, false};
  const CellWindow window = {screen, columns, fromRow};
  // Only the window's rows are visited; a last cell without its attribute is left out.
  const size_t first = static_cast<size_t>(fromRow) * columns;
  for (size_t cell = first; cell < first + kScreenRows * rowBytes / 2 && 2 * cell + 1 < sauce.ArtLength; ++cell) {
    PutArtCell(window, cell, bytes[2 * cell], bytes[2 * cell + 1]);
  }
  return true;
}

bool ReadXBin(const uint8_t* bytes, size_t length, int fromRow, uint8_t* screen, ArtNotes& notes,
              ArtProblem& problem) {
  if (!HasXBinSignature(bytes, length)) return Fail(problem, "not XBin: no \"XBIN\" signature");
  if (length < kXBinHeaderBytes) return Fail(problem, "the XBin header is cut short");
  const int width = ReadUint16(bytes + kXBinWidthOffset);
  const int height = ReadUint16(bytes + kXBinHeightOffset);
  const int fontHeight = bytes[kXBinFontHeightOffset];
  const uint8_t flags = bytes[kXBinFlagsOffset];
  if (width == 0 || height == 0) return Fail(problem, "the XBin is %d x %d cells", width, height);
  const bool hasFont = (flags & kXBinHasFont) != 0;
  if (hasFont && (fontHeight < 1 || fontHeight > kMaxXBinFontHeight)) {
    return Fail(problem, "the XBin font is %d pixels high; 1 to %d are possible", fontHeight, kMaxXBinFontHeight);
  }
  if (fromRow < 0) return Fail(problem, "no row %d", fromRow);
  const SauceInfo sauce = FindSauce(bytes, length);
  // SAUCE's end-of-file byte may be a cell's; only the record and its comments are cut.
  const size_t end = sauce.IsPresent ? length - kSauceBytes : length;
  size_t at = kXBinHeaderBytes;
  const bool hasPalette = (flags & kXBinHasPalette) != 0;
  const size_t fontBytes = hasFont ? ((flags & kXBinHas512Chars) != 0 ? 512u : 256u) * fontHeight : 0;
  const size_t skipped = (hasPalette ? kXBinPaletteBytes : 0) + fontBytes;
  if (end - at < skipped) return Fail(problem, "the XBin palette or font is cut short");
  at += skipped;
  const size_t cellCount = static_cast<size_t>(width) * height;
  const bool isCompressed = (flags & kXBinIsCompressed) != 0;
  if (!isCompressed && (end - at) / 2 < cellCount) {
    return Fail(problem, "the cells end after %zu of %zu", (end - at) / 2, cellCount);
  }
  ClearScreen(screen);
  notes = {width, height > kMaxArtRows ? kMaxArtRows : height, sauce.IsPresent,
           (flags & kXBinIsNonBlink) != 0 || sauce.IsIce, hasPalette, hasFont};
  const CellWindow window = {screen, width, fromRow};
  if (isCompressed) return DecodeXBinCells(bytes + at, end - at, cellCount, window, problem);
  const size_t first = static_cast<size_t>(fromRow) * width;
  for (size_t cell = first; cell < cellCount && cell < first + static_cast<size_t>(kScreenRows) * width; ++cell) {
    PutArtCell(window, cell, bytes[at + 2 * cell], bytes[at + 2 * cell + 1]);
  }
  return true;
}

}  // namespace authoring

// Reading binary art: each reader checks every part's length against the
// bytes it holds first and stops with a message at the first fault, then
// walks the cells, keeping those of the window.
//
// XBin's compressed cells are taken as one stream of width x height cells,
// so a run may go on from one row to the next; a run past the last cell is
// cut there.
#include <algorithm>
#include <cstring>

#include "art_internal.h"
#include "pcscreen/cell_store.h"

namespace art {
namespace {

using authoring::Diagnostic;
using authoring::SetDiagnosticText;

// The XBin header: signature, width and height (16 bits, little-endian),
// font height, flags.
constexpr uint8_t kXBinSignature[5] = {'X', 'B', 'I', 'N', 0x1A};
constexpr size_t kXBinHeaderBytes = 11;
constexpr size_t kXBinWidthOffset = 5;
constexpr size_t kXBinHeightOffset = 7;
constexpr size_t kXBinFontHeightOffset = 9;
constexpr size_t kXBinFlagsOffset = 10;
constexpr size_t kXBinPaletteBytes = 48;  // 16 x red, green, blue of 6 bits
constexpr uint8_t kSixBits = 0x3F;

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

// Where the cells go: the canvas, the art's width and the window's rows.
struct CellTarget {
  Canvas* Target;
  size_t Width;
  size_t FirstCell;  // the first cell of the window, row by row
  size_t EndCell;    // one past its last
};

// Makes the canvas's first `rows` rows of `width` columns blank.
void ClearRows(Canvas& canvas, int width, int rows) {
  const size_t rowBytes = static_cast<size_t>(width) * 2;
  for (int column = 0; column < width; ++column) {
    canvas.Cells[column * 2] = ' ';
    canvas.Cells[column * 2 + 1] = pcscreen::kBlankAttribute;
  }
  for (int row = 1; row < rows; ++row) std::memcpy(canvas.Cells + row * rowBytes, canvas.Cells, rowBytes);
}

// Puts cell `index` of the art (row by row) in the canvas when the window holds it.
void PutArtCell(const CellTarget& target, size_t index, uint8_t code, uint8_t attribute) {
  if (index < target.FirstCell || index >= target.EndCell) return;
  uint8_t* cell = target.Target->Cells + (index - target.FirstCell) * 2;
  cell[0] = code;
  cell[1] = attribute;
}

// Fails for a part of `needed` bytes of which only `held` lie before the end.
bool FailCutShort(Diagnostic& problem, const char* part, size_t needed, size_t held, bool isBeforeSauce) {
  return SetDiagnosticText(problem, "XBin %s cut short: %zu bytes needed, %zu %s", part, needed, held,
                           isBeforeSauce ? "before the SAUCE record" : "in the file");
}

// Decodes `cellCount` compressed cells from `data` into the window; false
// with `problem` set when the data ends first.
bool DecodeXBinCells(const uint8_t* data, size_t length, size_t cellCount, const CellTarget& target,
                     bool isBeforeSauce, Diagnostic& problem) {
  size_t at = 0;
  size_t cell = 0;
  while (cell < cellCount) {
    const size_t count = at < length ? (data[at] & 0x3F) + 1u : 0;
    const auto run = at < length ? static_cast<XBinRun>(data[at] >> 6) : XBinRun::Raw;
    // The bytes the run needs after its first byte.
    const size_t needed = run == XBinRun::Raw ? 2 * count : (run == XBinRun::SameCell ? 2 : 1 + count);
    if (at >= length || length - at - 1 < needed) {
      return SetDiagnosticText(problem, "XBin compressed cells cut short: %zu of %zu cells %s", cell,
                               cellCount, isBeforeSauce ? "before the SAUCE record" : "in the file");
    }
    const uint8_t* bytes = data + at + 1;
    for (size_t i = 0; i < count && cell < cellCount; ++i, ++cell) {
      switch (run) {
        case XBinRun::Raw: PutArtCell(target, cell, bytes[2 * i], bytes[2 * i + 1]); break;
        case XBinRun::SameCharacter: PutArtCell(target, cell, bytes[0], bytes[1 + i]); break;
        case XBinRun::SameAttribute: PutArtCell(target, cell, bytes[1 + i], bytes[0]); break;
        case XBinRun::SameCell: PutArtCell(target, cell, bytes[0], bytes[1]); break;
      }
    }
    at += 1 + needed;
  }
  return true;
}

// Sets the canvas's rows from the window over art `rowCount` rows tall.
void SetWindowRows(Canvas& canvas, const RowWindow& window, size_t rowCount) {
  const size_t art = std::min(rowCount, static_cast<size_t>(kMaxCursorRow));
  canvas.FirstRow = window.FirstRow;
  canvas.ArtHeight = static_cast<int>(art);
  const size_t first = static_cast<size_t>(window.FirstRow);
  const auto held = static_cast<size_t>(std::min(window.RowCount, MaxHeldRows(canvas.Width)));
  canvas.Height = static_cast<int>(std::clamp(art > first ? art - first : 0, size_t{1}, held));
}

}  // namespace

bool HasXBinSignature(const uint8_t* bytes, size_t length) {
  return length >= sizeof kXBinSignature && std::memcmp(bytes, kXBinSignature, sizeof kXBinSignature) == 0;
}

bool ReadBinaryText(const uint8_t* bytes, size_t length, int width, const RowWindow& window, Canvas& canvas,
                    Diagnostic& problem) {
  if (length < 2) return SetDiagnosticText(problem, "the BinaryText holds no cells");
  const int columns = std::clamp(width > 0 ? width : kDefaultBinaryTextWidth, 1, kMaxColumns);
  const size_t rowBytes = static_cast<size_t>(columns) * 2;
  canvas.Width = columns;
  SetWindowRows(canvas, window, (length + rowBytes - 1) / rowBytes);
  ClearRows(canvas, columns, canvas.Height);
  // Only the window's rows are visited; a last cell without its attribute is left out.
  const size_t first = static_cast<size_t>(window.FirstRow) * columns;
  const size_t end = first + static_cast<size_t>(canvas.Height) * columns;
  for (size_t cell = first; cell < end && cell < length / 2; ++cell) {
    canvas.Cells[(cell - first) * 2] = bytes[2 * cell];
    canvas.Cells[(cell - first) * 2 + 1] = bytes[2 * cell + 1];
  }
  return true;
}

bool ReadXBin(const uint8_t* bytes, size_t contentEnd, bool isBeforeSauce, const RowWindow& window, bool isWindowed,
              Canvas& canvas, Diagnostic& problem) {
  // The record starts "SAUCE", so a whole signature always lies before it.
  if (!HasXBinSignature(bytes, contentEnd)) {
    return SetDiagnosticText(problem, "not XBin: no \"XBIN\" signature");
  }
  if (contentEnd < kXBinHeaderBytes) {
    return FailCutShort(problem, "header", kXBinHeaderBytes, contentEnd, isBeforeSauce);
  }
  const int width = ReadUint16(bytes + kXBinWidthOffset);
  const int height = ReadUint16(bytes + kXBinHeightOffset);
  const int fontHeight = bytes[kXBinFontHeightOffset];
  const uint8_t flags = bytes[kXBinFlagsOffset];
  if (width == 0 || height == 0) return SetDiagnosticText(problem, "the XBin is %d x %d cells", width, height);
  if (width > kMaxColumns) {
    return SetDiagnosticText(problem, "the XBin is %d columns wide; at most %d are read", width, kMaxColumns);
  }
  if (height > MaxHeldRows(width) && !isWindowed) {
    return SetDiagnosticText(
        problem, "the XBin is %d rows tall, more than the %d read whole at %d columns; --rows FIRST,COUNT reads a window",
        height, MaxHeldRows(width), width);
  }
  const bool hasFont = (flags & kXBinHasFont) != 0;
  if (hasFont && (fontHeight < 1 || fontHeight > kMaxOwnGlyphHeight)) {
    return SetDiagnosticText(problem, "the XBin font is %d pixels high; 1 to %d are possible", fontHeight,
                             kMaxOwnGlyphHeight);
  }
  size_t at = kXBinHeaderBytes;
  canvas.XBinFontHeight = fontHeight;
  if ((flags & kXBinHasPalette) != 0) {
    if (contentEnd - at < kXBinPaletteBytes) {
      return FailCutShort(problem, "palette", kXBinPaletteBytes, contentEnd - at, isBeforeSauce);
    }
    // Six bits a channel, as the VGA's DAC holds them, scaled to eight.
    for (int colour = 0; colour < 16; ++colour) {
      const uint8_t* rgb = bytes + at + colour * 3;
      const auto scale = [](uint8_t value) { return static_cast<uint8_t>(((value & kSixBits) * 255 + 31) / 63); };
      canvas.Palette[colour] = {scale(rgb[0]), scale(rgb[1]), scale(rgb[2])};
    }
    canvas.HasOwnPalette = true;
    at += kXBinPaletteBytes;
  }
  if (hasFont) {
    const int glyphCount = (flags & kXBinHas512Chars) != 0 ? kMaxOwnGlyphs : 256;
    const size_t fontBytes = static_cast<size_t>(glyphCount) * fontHeight;
    if (contentEnd - at < fontBytes) return FailCutShort(problem, "font", fontBytes, contentEnd - at, isBeforeSauce);
    canvas.Font.Face = FontFace::Own;
    canvas.Font.GlyphHeight = fontHeight;
    canvas.Font.GlyphCount = glyphCount;
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
      std::memset(canvas.Font.Glyphs[glyph], 0, sizeof canvas.Font.Glyphs[glyph]);
      std::memcpy(canvas.Font.Glyphs[glyph], bytes + at + static_cast<size_t>(glyph) * fontHeight, fontHeight);
    }
    at += fontBytes;
  }
  canvas.IsIce = canvas.IsIce || (flags & kXBinIsNonBlink) != 0;
  const size_t cellCount = static_cast<size_t>(width) * height;
  const bool isCompressed = (flags & kXBinIsCompressed) != 0;
  canvas.IsXBinCompressed = isCompressed;
  if (!isCompressed && (contentEnd - at) / 2 < cellCount) {
    return FailCutShort(problem, "cells", cellCount * 2, contentEnd - at, isBeforeSauce);
  }
  canvas.Width = width;
  SetWindowRows(canvas, window, static_cast<size_t>(height));
  ClearRows(canvas, width, canvas.Height);
  const size_t first = static_cast<size_t>(window.FirstRow) * width;
  const CellTarget target = {&canvas, static_cast<size_t>(width), first,
                             first + static_cast<size_t>(canvas.Height) * width};
  if (isCompressed) return DecodeXBinCells(bytes + at, contentEnd - at, cellCount, target, isBeforeSauce, problem);
  for (size_t cell = first; cell < cellCount && cell < target.EndCell; ++cell) {
    PutArtCell(target, cell, bytes[at + 2 * cell], bytes[at + 2 * cell + 1]);
  }
  return true;
}

}  // namespace art

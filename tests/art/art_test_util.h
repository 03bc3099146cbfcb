// Small art files made in the tests: SAUCE records, XBin headers, cells.
#pragma once

#include <cstdint>
#include <string>

#include "art/canvas.h"

namespace art_test {

// The fields of a SAUCE record a test sets; the rest stay zero.
struct SauceFields {
  uint8_t DataType = 1;
  uint8_t FileType = 1;
  int Width = 0;   // TInfo1
  int Height = 0;  // TInfo2
  uint8_t Flags = 0;
  std::string FontName = "";
  std::string Title = "";
  std::string Author = "";
  std::string Group = "";
  std::string Date = "";
  int Comments = 0;  // the count the record states
};

// A 128-byte SAUCE record, text fields padded with spaces, the font name with zero bytes.
inline std::string MakeSauce(const SauceFields& fields) {
  std::string record(128, '\0');
  record.replace(0, 7, "SAUCE00");
  const auto put = [&](size_t offset, size_t count, const std::string& text) {
    for (size_t i = 0; i < count; ++i) record[offset + i] = i < text.size() ? text[i] : ' ';
  };
  put(7, 35, fields.Title);
  put(42, 20, fields.Author);
  put(62, 20, fields.Group);
  put(82, 8, fields.Date);
  record[94] = static_cast<char>(fields.DataType);
  record[95] = static_cast<char>(fields.FileType);
  record[96] = static_cast<char>(fields.Width & 0xFF);
  record[97] = static_cast<char>(fields.Width >> 8);
  record[98] = static_cast<char>(fields.Height & 0xFF);
  record[99] = static_cast<char>(fields.Height >> 8);
  record[104] = static_cast<char>(fields.Comments);
  record[105] = static_cast<char>(fields.Flags);
  for (size_t i = 0; i < fields.FontName.size() && i < 22; ++i) record[106 + i] = fields.FontName[i];
  return record;
}

// The end-of-file byte and the record, as the editors append them.
inline std::string AppendSauce(const std::string& art, const SauceFields& fields) {
  return art + "\x1a" + MakeSauce(fields);
}

// An XBin header of `width` x `height` with `fontHeight` and `flags`.
inline std::string MakeXBinHeader(int width, int height, int fontHeight, uint8_t flags) {
  std::string header = "XBIN\x1a";
  header += static_cast<char>(width & 0xFF);
  header += static_cast<char>(width >> 8);
  header += static_cast<char>(height & 0xFF);
  header += static_cast<char>(height >> 8);
  header += static_cast<char>(fontHeight);
  header += static_cast<char>(flags);
  return header;
}

// The characters of canvas row `row` without trailing spaces.
inline std::string RowText(const art::Canvas& canvas, int row) {
  std::string text;
  for (int column = 0; column < canvas.Width; ++column) text += static_cast<char>(art::CharAt(canvas, column, row));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The cell art (row, column) holds in these tests: every one different enough.
inline uint8_t ArtChar(int row, int column) { return static_cast<uint8_t>('!' + (row * 7 + column) % 90); }
// Attributes in stretches of 8, so that a screen of them encodes within what the programs read.
inline uint8_t ArtAttr(int row, int column) { return static_cast<uint8_t>(row * 16 + column / 8); }

// The cells of art `width` x `height`, character and attribute, row by row.
inline std::string MakeCells(int width, int height) {
  std::string cells;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      cells += static_cast<char>(ArtChar(row, column));
      cells += static_cast<char>(ArtAttr(row, column));
    }
  }
  return cells;
}

// The same 8 x 2 cells, compressed with one run of each type; the last run
// goes on from row 0 to row 1.
inline std::string MakeCompressedCells() {
  std::string data;
  data += "\x01" "a\x11" "b\x12";   // raw, two cells
  data += "\x42" "c\x21\x22\x23";  // one character, three attributes
  data += "\x81\x31" "de";         // one attribute, two characters
  data += "\xC8" "g\x41";          // one cell, nine times
  return data;
}

// The cells MakeCompressedCells gives, uncompressed.
inline std::string MakeExpandedCells() {
  std::string cells = "a\x11" "b\x12" "c\x21" "c\x22" "c\x23" "d\x31" "e\x31";
  for (int i = 0; i < 9; ++i) cells += "g\x41";
  return cells;
}

}  // namespace art_test

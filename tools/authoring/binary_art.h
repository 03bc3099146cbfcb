// Binary art as the art scene saves it, read onto the 80 x 25 text screen:
// BinaryText (.bin), the cells' character and attribute bytes row by row,
// and XBin (.xb), a header, an optional palette and font, and the cells raw
// or run-length compressed. Either reader takes any bytes from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/authoring/ansi_reader.h"

namespace authoring {

// BinaryText without a SAUCE width, nor one given, is 160 columns wide.
constexpr int kDefaultBinaryTextWidth = 160;

// Why binary art could not be read.
struct ArtProblem {
  char Message[128];
};

// Whether the bytes begin with the XBin signature, "XBIN" and the end-of-file byte.
bool HasXBinSignature(const uint8_t* bytes, size_t length);

// Reads BinaryText of `width` columns (SAUCE's width for BinaryText wins
// over it; 0 for kDefaultBinaryTextWidth) and copies its 25 rows from row
// `fromRow` (0-based) onto `screen` (4000 bytes), columns past 80 cut and
// missing cells blank (spaces in 0x07). False with `problem` set when the
// art has no cells.
bool ReadBinaryText(const uint8_t* bytes, size_t length, int width, int fromRow, uint8_t* screen, ArtNotes& notes,
                    ArtProblem& problem);

// Reads XBin and copies its 25 rows from row `fromRow` onto `screen`, as
// ReadBinaryText does. The palette and font are skipped (the notes say they
// were there). False with `problem` set when the header is not XBin's or the
// cells end early.
bool ReadXBin(const uint8_t* bytes, size_t length, int fromRow, uint8_t* screen, ArtNotes& notes,
              ArtProblem& problem);

}  // namespace authoring

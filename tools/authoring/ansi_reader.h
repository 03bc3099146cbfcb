// ANSI art as the DOS editors save it (code page 437 bytes, cursor and
// colour sequences, a SAUCE record at the end), read onto the 80 x 25 text
// screen. The reader takes any bytes from memory, so a fuzzer can drive it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace authoring {

// The SAUCE record: 128 bytes at the very end of a file, after an optional
// comment block ("COMNT" and 64 bytes a line) and the DOS end-of-file byte.
constexpr size_t kSauceBytes = 128;
constexpr size_t kSauceCommentLineBytes = 64;
constexpr uint8_t kDosEndOfFile = 0x1A;

// What a SAUCE record says that matters here.
struct SauceInfo {
  bool IsPresent;
  size_t ArtLength;  // bytes of art before the record, its comments and the end-of-file byte
  int Width;         // columns of a character file, 0 when the record does not say
  uint8_t DataType;  // 1 character, 5 BinaryText, 6 XBin; 0 without a record
  uint8_t FileType;  // for BinaryText: half its width in columns
  bool IsIce;        // flags bit 0: attribute bit 7 is a bright background, not blink
};

constexpr uint8_t kSauceBinaryText = 5;
constexpr uint8_t kSauceXBin = 6;

// Finds a SAUCE record at the end of the `length` bytes.
SauceInfo FindSauce(const uint8_t* bytes, size_t length);

// The widest art the reader wraps at; a wider SAUCE width is taken as this.
constexpr int kMaxAnsiArtWidth = 1000;

// The tallest art kept: rows past it are not drawn (the cursor stays on the
// last one), so a window can start at any row below this.
constexpr int kMaxArtRows = 10000;

// What reading art found beyond its cells, for ANSI, BinaryText and XBin alike.
struct ArtNotes {
  int Width;         // columns of the art, 1 to kMaxAnsiArtWidth for ANSI: 80, or the
                     // SAUCE width, which may be wider than the screen
  int RowCount;      // rows of the art (for ANSI, those it drew characters in)
  bool HasSauce;     // a SAUCE record was found (and not drawn)
  bool IsIce;        // flagged iCE: attribute bit 7 meant a bright background
  bool HasPalette;   // XBin: a palette of its own, not kept
  bool HasFont;      // XBin: a font of its own, not kept
};

// Draws the ANSI art in the `length` bytes, which may be anything, as DOS
// drew it, and copies the 25 rows from row `fromRow` (0-based, below
// kMaxArtRows) onto `screen` (4000 bytes, character then attribute); the
// art's blank is spaces in attribute 0x07. Stops at the end-of-file byte or
// the SAUCE record.
void ReadAnsiArt(const uint8_t* bytes, size_t length, int fromRow, uint8_t* screen, ArtNotes& notes);

}  // namespace authoring

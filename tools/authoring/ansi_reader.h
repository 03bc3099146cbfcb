// ANSI art as the DOS editors save it (code page 437 bytes, cursor and
// colour sequences, a SAUCE record at the end), read onto the 80 x 25 text
// screen. The reader takes any bytes from memory, so a fuzzer can drive it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace authoring {

// ANSI colour n (black, red, green, yellow, blue, magenta, cyan, white) is
// attribute colour kAttributeColourOfAnsi[n] (black, blue, green, cyan, red,
// magenta, brown, grey). The order only swaps red with blue and yellow with
// cyan, so the table also takes an attribute colour to its ANSI number.
constexpr uint8_t kAttributeColourOfAnsi[8] = {
    0,  // black
    4,  // red
    2,  // green
    6,  // yellow: brown
    1,  // blue
    5,  // magenta
    3,  // cyan
    7,  // white: light grey
};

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
};

// Finds a SAUCE record at the end of the `length` bytes.
SauceInfo FindSauce(const uint8_t* bytes, size_t length);

// The widest art the reader wraps at; a wider SAUCE width is taken as this.
constexpr int kMaxAnsiArtWidth = 1000;

// What reading the art found beyond its cells.
struct AnsiArtNotes {
  int Width;       // columns the art wraps at, 1 to kMaxAnsiArtWidth: 80, or the
                   // SAUCE width, which may be wider than the screen
  int RowCount;    // rows the art drew characters in; above 25 the rest was cut
  bool HasSauce;   // a SAUCE record was found (and not drawn)
};

// Draws the ANSI art in the `length` bytes, which may be anything, onto
// `screen` (4000 bytes, character then attribute), which it first fills with
// spaces in attribute 0x07. Stops at the end-of-file byte or the SAUCE record.
void ReadAnsiArt(const uint8_t* bytes, size_t length, uint8_t* screen, AnsiArtNotes& notes);

}  // namespace authoring

// The 80 x 25 text screen as ANSI art for the DOS editors: code page 437
// bytes, the colours as ANSI.SYS reads them (30-37, 40-47, bold for the
// bright foreground, blink for bit 7), and a SAUCE record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace art {

// Room for the art of any screen: a colour change and a glyph in every cell.
constexpr size_t kAnsiArtCapacity = 40 * 1024;

// Writes a whole screen's bytes, `cells`, as ANSI art into `out` and returns its
// length (0 when `capacity` is too small). `date` is the SAUCE date, eight
// digits CCYYMMDD. Each row's trailing spaces in 0x07 are left out and the
// row ended by CR LF; a full row goes on to the next by wrapping. Codes 0x09,
// 0x0A, 0x0D, 0x1A and 0x1B, which a reader acts on, are written as spaces.
// With `isIce`, SAUCE flags the art iCE: SGR 5 (attribute bit 7) is then a
// bright background to the readers.
size_t WriteAnsiArt(const uint8_t* cells, const char (&date)[9], bool isIce, char* out, size_t capacity);

// What the SAUCE record says of the art: title, author and group as code
// page 437 bytes (null or shorter for blank; longer ones are cut), the date
// CCYYMMDD, and the iCE flag.
struct SauceText {
  const char* Title;
  const char* Author;
  const char* Group;
  char Date[9];
  bool IsIce;
};

// Writes the art as the form above does, with the record's fields from `sauce`.
size_t WriteAnsiArt(const uint8_t* cells, const SauceText& sauce, char* out, size_t capacity);

}  // namespace art

// Code page 437 text as UTF-8: every byte becomes its glyph, controls too
// (0x1B is a left arrow), so nothing from a file reaches a terminal raw.
#include "art/art_text.h"

#include <cstdint>
#include <cstring>

#include "pcscreen/cp437.h"

namespace art {

void FormatCp437Text(const char* text, char* out, size_t capacity) {
  if (capacity == 0) return;
  size_t at = 0;
  for (const char* byte = text; *byte != '\0'; ++byte) {
    char glyph[4];
    const size_t count = pcscreen::EncodeGlyphUtf8(static_cast<uint8_t>(*byte), glyph);
    if (at + count + 1 > capacity) break;
    std::memcpy(out + at, glyph, count);
    at += count;
  }
  out[at] = '\0';
}

}  // namespace art

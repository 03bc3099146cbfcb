// Text from outside art (SAUCE fields, comments, font names) made safe to
// show: code page 437 bytes as UTF-8 glyphs, so that no byte of it can act
// on a terminal, and as a JSON string.
#pragma once

#include <cstddef>

namespace art {

// Room for the longest SAUCE field (a 64-byte comment line) as UTF-8: three bytes a glyph.
constexpr size_t kMaxShownCp437 = 64 * 3 + 1;

// Copies the code page 437 text (ending in a zero byte) into `out` as the
// UTF-8 of each byte's glyph, cut at a whole glyph when `capacity` is short.
void FormatCp437Text(const char* text, char* out, size_t capacity);

}  // namespace art

// Code page 437: each of the 256 character codes and its Unicode glyph, as
// the terminal shows it and the text sources write it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pcscreen {

// The Unicode code point that shows character `code`. 0x01-0x1F and 0x7F are
// their symbols (smiley to house); 0x00 and 0xFF show as a space and a
// no-break space.
char32_t GlyphOf(uint8_t code);

// The UTF-8 bytes of GlyphOf(code), 1 to 3 of them, into `out`; returns the count.
size_t EncodeGlyphUtf8(uint8_t code, char* out);

// The character code whose glyph is `glyph`, or -1 when code page 437 has none.
// U+0020 gives 0x20 and U+00A0 gives 0xFF; 0x00 has no glyph of its own.
int CodeOfGlyph(char32_t glyph);

// Decodes one UTF-8 character from `bytes`; returns its length (1-4) and the
// code point, or 0 when the bytes do not start a valid character.
size_t DecodeUtf8(const uint8_t* bytes, size_t count, char32_t& codePoint);

}  // namespace pcscreen

// Code page 437 as the IBM PC's character ROM draws it, mapped to Unicode.
#include "pcscreen/cp437.h"

namespace pcscreen {
namespace {

constexpr int kCodeCount = 256;

// The glyph of every character code, 16 codes to a row.
constexpr char16_t kGlyphs[kCodeCount] = {
    // 0x00-0x0F: 0x00 shows blank; smileys, card suits, bullets, gender signs, notes, sun
    u' ', u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    // 0x10-0x1F: triangles, arrows, double exclamation, pilcrow, section sign
    u'►', u'◄', u'↕', u'‼', u'¶', u'§', u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
    // 0x20-0x2F: ASCII
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    // 0x30-0x3F: ASCII
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40-0x4F: ASCII
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    // 0x50-0x5F: ASCII
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    // 0x60-0x6F: ASCII
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    // 0x70-0x7F: ASCII, then the house in place of DEL
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'⌂',
    // 0x80-0x8F: accented Latin letters
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    // 0x90-0x9F: accented letters, ligatures, currency signs, florin
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    // 0xA0-0xAF: Spanish letters, ordinals, inverted marks, negation, fractions, guillemets
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    // 0xB0-0xBF: shades, then box drawing
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    // 0xC0-0xCF: box drawing
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    // 0xD0-0xDF: box drawing, then block elements
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    // 0xE0-0xEF: Greek letters and mathematical signs
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    // 0xF0-0xFF: mathematical signs, degree, dots, root, superscripts, square; 0xFF a no-break space
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

}  // namespace

char32_t GlyphOf(uint8_t code) { return kGlyphs[code]; }

size_t EncodeGlyphUtf8(uint8_t code, char* out) {
  const char32_t glyph = kGlyphs[code];
  if (glyph < 0x80) {
    out[0] = static_cast<char>(glyph);
    return 1;
  }
  if (glyph < 0x800) {
    out[0] = static_cast<char>(0xC0 | (glyph >> 6));
    out[1] = static_cast<char>(0x80 | (glyph & 0x3F));
    return 2;
  }
  // Every glyph of the table lies in the Basic Multilingual Plane.
  out[0] = static_cast<char>(0xE0 | (glyph >> 12));
  out[1] = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (glyph & 0x3F));
  return 3;
}

int CodeOfGlyph(char32_t glyph) {
  // Code 0x00 borrows the space as its glyph; the space itself is 0x20.
  for (int code = 1; code < kCodeCount; ++code) {
    if (kGlyphs[code] == glyph) return code;
  }
  return -1;
}

size_t DecodeUtf8(const uint8_t* bytes, size_t count, char32_t& codePoint) {
  if (count == 0) return 0;
  const uint8_t lead = bytes[0];
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;  // below this the form is overlong
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    return 0;  // a continuation byte, an overlong lead or beyond U+10FFFF
  }
  if (count < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  const bool isSurrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < smallest || value > 0x10FFFF || isSurrogate) return 0;
  codePoint = value;
  return length;
}

}  // namespace pcscreen

// The code page 437 table and the UTF-8 helpers.
#include "pcscreen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Pairs one code page byte with the Unicode character the table must give for it.
struct GlyphCase {
  uint8_t Code;
  char32_t Glyph;
};

// Landmarks of each part of the table, from IBM's chart.
constexpr GlyphCase kLandmarks[] = {
    {0x00, U' '},     {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0F, U'☼'},
    {0x10, U'►'},     {0x13, U'‼'}, {0x14, U'¶'}, {0x15, U'§'}, {0x1B, U'←'}, {0x1F, U'▼'},
    {0x20, U' '},     {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'},
    {0x82, U'é'},     {0x9C, U'£'}, {0x9E, U'₧'}, {0x9F, U'ƒ'}, {0xA8, U'¿'}, {0xA9, U'⌐'},
    {0xAB, U'½'},     {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xDB, U'█'},
    {0xDF, U'▀'},     {0xE1, U'ß'}, {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xF9, U'∙'}, {0xFA, U'·'},
    {0xFE, U'■'},     {0xFF, U'\u00A0'},
};

TEST(Cp437Test, LandmarksHaveTheirGlyphs) {
  for (const GlyphCase& landmark : kLandmarks) {
    // The cast to int makes a failure print the code as a number, since a uint8_t would stream as
    // a character.
    EXPECT_EQ(pcscreen::GlyphOf(landmark.Code), landmark.Glyph) << "code " << int(landmark.Code);
  }
}

// Starts at 1 because 0x00 and 0x20 both map to a space, which would count as a repeat.
TEST(Cp437Test, NoGlyphIsAControlAndOnlyZeroSharesOne) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = pcscreen::GlyphOf(static_cast<uint8_t>(code));
    // Rejects U+0000 to U+001F and U+007F to U+009F. U+00A0 just passes, as code 0xFF needs it.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " repeats a glyph";
  }
}

// Code 0 is left out of the round trip: its glyph is a space, which reverses to 0x20.
TEST(Cp437Test, CodeOfGlyphReversesTheTable) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(pcscreen::CodeOfGlyph(pcscreen::GlyphOf(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(pcscreen::CodeOfGlyph(U' '), 0x20);
  EXPECT_EQ(pcscreen::CodeOfGlyph(U'\u00A0'), 0xFF);
  EXPECT_EQ(pcscreen::CodeOfGlyph(U'€'), -1);
  EXPECT_EQ(pcscreen::CodeOfGlyph(U'\u2400'), -1);  // the sources' own mark for 0x00
  // A line feed is no glyph here, although byte 0x0A has one (◙), so passing a code in place of
  // its glyph gives -1.
  EXPECT_EQ(pcscreen::CodeOfGlyph(0x0A), -1);
}

TEST(Cp437Test, EncodedGlyphsDecodeBack) {
  for (int code = 0; code < 256; ++code) {
    char bytes[4];
    const size_t length = pcscreen::EncodeGlyphUtf8(static_cast<uint8_t>(code), bytes);
    char32_t glyph = 0;
    // Equal lengths show that the decoder used every byte written. A mismatch ends the test, as
    // the glyph would then mean nothing.
    ASSERT_EQ(pcscreen::DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes), length, glyph), length) << code;
    EXPECT_EQ(glyph, pcscreen::GlyphOf(static_cast<uint8_t>(code)));
  }
}

struct Utf8Case {
  const char* Name;
  std::basic_string<uint8_t> Bytes;
  size_t Length;  // 0: not a character
  char32_t CodePoint;
};

// Worked values: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Among the refused, E0 80 AF would spell
// 0x2F in three bytes, ED A0 80 would be the surrogate U+D800, and F4 90 80 80 would be 0x110000.
TEST(Cp437Test, DecodeUtf8AcceptsOnlyWellFormedCharacters) {
  const Utf8Case cases[] = {
      {"ascii", {0x41}, 1, 0x41},
      {"two bytes", {0xC3, 0xA9}, 2, 0xE9},
      {"three bytes", {0xE2, 0x96, 0x91}, 3, 0x2591},
      {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
      {"highest", {0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},
      {"continuation first", {0x80, 0x41}, 0, 0},
      {"overlong two", {0xC0, 0x80}, 0, 0},
      {"overlong three", {0xE0, 0x80, 0xAF}, 0, 0},
      {"overlong four", {0xF0, 0x80, 0x80, 0xAF}, 0, 0},
      {"surrogate", {0xED, 0xA0, 0x80}, 0, 0},
      {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, 0, 0},
      {"lead F5", {0xF5, 0x80, 0x80, 0x80}, 0, 0},
      {"cut short", {0xE2, 0x96}, 0, 0},
      {"broken continuation", {0xE2, 0x41, 0x91}, 0, 0},
  };
  for (const Utf8Case& testCase : cases) {
    char32_t codePoint = 0;
    const size_t length = pcscreen::DecodeUtf8(testCase.Bytes.data(), testCase.Bytes.size(), codePoint);
    EXPECT_EQ(length, testCase.Length) << testCase.Name;
    // For refused input only the zero length is checked; what codePoint then holds is left open.
    if (testCase.Length != 0) {
      EXPECT_EQ(codePoint, testCase.CodePoint) << testCase.Name;
    }
  }
}

}  // namespace

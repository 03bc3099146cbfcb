// Text sources: reading the fixtures, every error at its place, writing
// sources back, and the round trips between sources, cells and images.
#include "authoring/screen_source.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "authoring_test_util.h"

namespace {

using namespace authoring_test;
using authoring::ImageCells;

// Parses `text`; the error, if any, as "LINE:COLUMN: message".
std::string Parse(const std::string& text, ImageCells& cells) {
  authoring::Diagnostic error{};
  if (authoring::ParseScreenSource(text.data(), text.size(), cells, error)) return "";
  return std::to_string(error.Line) + ":" + std::to_string(error.Column) + ": " + error.Text;
}

std::string Write(const ImageCells& cells, const char* note = nullptr) {
  static char text[authoring::kSourceTextCapacity];
  const size_t length = authoring::WriteScreenSource(cells, note, text, sizeof text);
  return std::string(text, length);
}

// Rows of text joined by line breaks, so a source reads as it does in a file.
std::string Lines(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) text += std::string(row) + "\n";
  return text;
}

TEST(ParseScreenSource, ReadsTheFixtureBlock) {
  ImageCells cells{};
  ASSERT_EQ(Parse(ReadText(FixturePath("notice.screen")), cells), "");
  EXPECT_TRUE(cells.IsBlock);
  EXPECT_FALSE(cells.IsRotated);
  EXPECT_EQ(cells.Placement.Left, 3);
  EXPECT_EQ(cells.Placement.Top, 2);
  EXPECT_EQ(cells.Placement.Width, 12);
  EXPECT_EQ(cells.Placement.Height, 4);
  // Row 1: "│ a|b ␀⍽ ☺ │" with keys "abbbccddeeba".
  const Bytes chars(cells.Chars + 12, cells.Chars + 24);
  const Bytes attrs(cells.Attrs + 12, cells.Attrs + 24);
  EXPECT_EQ(chars, (Bytes{0xB3, ' ', 'a', '|', 'b', ' ', 0x00, 0xFF, ' ', 0x01, ' ', 0xB3}));
  EXPECT_EQ(attrs, (Bytes{0x1F, 0x1E, 0x1E, 0x1E, 0x4F, 0x4F, 0x00, 0x00, 0x1E, 0x1E, 0x1E, 0x1F}));
  EXPECT_EQ(cells.Chars[0], 0xDA);  // ┌
  EXPECT_EQ(cells.Chars[47], 0xD9);  // ┘
}

TEST(ParseScreenSource, AcceptsTheLenientForms) {
  // CRLF line ends, a byte order mark, indented rows and legend lines,
  // comments between sections, a no-break space for 0xFF, 0x-prefixed bytes.
  const std::string text =
      "\xEF\xBB\xBF# comment\r\n"
      "block rotated 77 24\r\n"
      "picture  \r\n"
      "  |A\xC2\xA0|\t\r\n"
      "# between\r\n"
      "\r\n"
      "colours\r\n"
      "|ab|\r\n"
      "legend\r\n"
      "  a 0X1f\r\n"
      "b 70# no blank before the comment\r\n";
  ImageCells cells{};
  ASSERT_EQ(Parse(text, cells), "");
  EXPECT_TRUE(cells.IsRotated);
  EXPECT_EQ(cells.Placement.Left, 77);
  EXPECT_EQ(cells.Placement.Top, 24);
  EXPECT_EQ(cells.Placement.Width, 2);
  EXPECT_EQ(cells.Placement.Height, 1);
  EXPECT_EQ(Bytes(cells.Chars, cells.Chars + 2), (Bytes{'A', 0xFF}));
  EXPECT_EQ(Bytes(cells.Attrs, cells.Attrs + 2), (Bytes{0x1F, 0x70}));
}

TEST(ParseScreenSource, ReadsAnAttributesGrid) {
  ImageCells cells{};
  ASSERT_EQ(Parse(Lines({"block plain 0 0", "picture", "|ab|", "|cd|", "attributes", "|00 FF|", "|8f 07|"}), cells),
            "");
  EXPECT_EQ(Bytes(cells.Attrs, cells.Attrs + 4), (Bytes{0x00, 0xFF, 0x8F, 0x07}));
}

// A valid block source, line by line, for the error cases to change.
const char* const kGoodBlock[] = {
    "block plain 0 0",  // 1
    "",                 // 2
    "picture",          // 3
    "|abc|",            // 4
    "|def|",            // 5
    "",                 // 6
    "colours",          // 7
    "|aab|",            // 8
    "|abb|",            // 9
    "",                 // 10
    "legend",           // 11
    "a 07",             // 12
    "b 1F",             // 13
};

// The good block with line `number` replaced by `text` (nullptr drops it),
// cut after `lastLine` lines when that is not 0.
std::string Changed(int number, const char* text, int lastLine = 0) {
  std::string source;
  int line = 0;
  for (const char* row : kGoodBlock) {
    ++line;
    if (lastLine != 0 && line > lastLine) break;
    const char* shown = line == number ? text : row;
    if (shown != nullptr) source += std::string(shown) + "\n";
  }
  return source;
}

// A full screen with `rows` picture rows of 80 cells, and as many colours
// rows unless `colourRows` says otherwise.
std::string FullScreen(int rows, int colourRows = -1) {
  std::string source = "screen plain\npicture\n";
  for (int i = 0; i < rows; ++i) source += "|" + std::string(80, 'x') + "|\n";
  source += "colours\n";
  for (int i = 0; i < (colourRows < 0 ? rows : colourRows); ++i) source += "|" + std::string(80, 'a') + "|\n";
  return source + "legend\na 07\n";
}

TEST(ParseScreenSource, ReportsEachErrorAtItsPlace) {
  struct Case {
    const char* name;
    std::string source;
    const char* error;  // "LINE:COLUMN: message"
  };
  const Case cases[] = {
      {"good", Changed(0, nullptr), ""},
      {"empty", "", "1:1: missing the header ('screen' or 'block')"},
      {"only a comment", "# x\n", "1:4: missing the header ('screen' or 'block') at the end of the file"},
      {"no header", "picture\n", "1:1: expected the header: 'screen plain', 'screen rotated', 'block plain LEFT TOP' "
                                 "or 'block rotated LEFT TOP'"},
      {"bad variant", "screen sideways\n", "1:8: expected the variant, 'plain' or 'rotated'"},
      {"left column too big", Changed(1, "block plain 80 0"),
       "1:13: expected the block's left column, a number from 0 to 79"},
      {"no top row", Changed(1, "block plain 0"), "1:14: expected the block's top row, a number from 0 to 24"},
      {"top row too big", Changed(1, "block plain 0 25"), "1:15: expected the block's top row, a number from 0 to 24"},
      {"text after the header", Changed(1, "block plain 0 0 extra"), "1:17: unexpected text after the header"},
      {"no picture word", Changed(3, "pictures"), "3:1: expected 'picture'"},
      {"row too short", Changed(5, "|de|"), "5:4: the row has 2 of the picture's 3 cells"},
      {"row too long", Changed(5, "|defg|"), "5:5: the row is longer than the picture's 3 cells"},
      {"row without closing bar", Changed(5, "|def"), "5:5: the row has no closing '|'"},
      {"text after the row", Changed(5, "|def| x"), "5:7: nothing may follow a row's closing '|'"},
      {"comment after the row", Changed(5, "|def|  # note"),
       "5:8: nothing may follow a row's closing '|', not even a comment: put it on a line of its own"},
      {"an image given as a source", std::string("\x01\x00\x10\x00\x03\x00" "ABC\x1e\x1e\x1e", 12),
       "1:1: binary data, not a .screen text source; for an image, 'scrtool source' writes its source and "
       "'scrtool encode --raw' reads a raw screen"},
      {"a control byte in the header", "screen\x01plain\n",
       "1:1: binary data, not a .screen text source; for an image, 'scrtool source' writes its source and "
       "'scrtool encode --raw' reads a raw screen"},
      {"glyph outside code page 437", Changed(5, "|d\xE2\x82\xAC" "f|"), "5:3: U+20AC is not a code page 437 glyph"},
      {"tab in the picture", Changed(5, "|d\tf|"), "5:3: U+0009 is not a code page 437 glyph"},
      {"invalid UTF-8", Changed(5, "|d\xFF" "f|"), "5:3: not valid UTF-8"},
      {"row after a break", Lines({"block plain 0 0", "picture", "|abc|", "", "|def|"}),
       "5:1: a row after the end of the picture grid: the rows of a grid are on consecutive lines"},
      {"block off the right edge", Changed(1, "block plain 78 0"),
       "1:13: the block does not lie on the screen: left column 78 + width 3 is more than 80"},
      {"block off the bottom", Changed(1, "block plain 0 24"),
       "1:15: the block does not lie on the screen: top row 24 + height 2 is more than 25"},
      {"block off both edges", Changed(1, "block plain 78 24"),
       "1:13: the block does not lie on the screen: left column 78 + width 3 is more than 80, and top row 24 + "
       "height 2 is more than 25"},
      {"no colours word", Changed(7, "colors"), "7:1: expected 'colours' or 'attributes'"},
      {"unknown key", Changed(9, "|abz|"), "9:4: key 'z' is not in the legend"},
      {"blank as a key", Changed(9, "|a b|"), "9:3: a blank is not a key: every cell needs a key"},
      {"hash as a key", Changed(9, "|a#b|"), "9:3: '#' cannot be a key"},
      {"non-ASCII key", Changed(9, "|a\xC3\xA9" "b|"),
       "9:3: U+00E9 cannot be a key: keys are printable ASCII characters other than space, '|' and '#'"},
      {"colours row too short", Changed(9, "|ab|"), "9:4: the row has 2 of the picture's 3 cells"},
      {"colours too few rows", Changed(9, nullptr),
       "5:1: the picture's row 2 has no row in the colours grid, which has 1 of its 2 rows"},
      {"an extra picture row", Lines({"block plain 0 0", "picture", "|abc|", "  |def|", "|ghi|", "colours", "|aaa|",
                                      "|aaa|", "legend", "a 07"}),
       "5:1: the picture's row 3 has no row in the colours grid, which has 2 of its 3 rows"},
      {"attributes too few rows", Lines({"block plain 0 0", "picture", "|ab|", "  |cd|", "attributes", "|07 07|"}),
       "4:3: the picture's row 2 has no row in the attributes grid, which has 1 of its 2 rows"},
      {"screen colours too few rows", FullScreen(25, 24), "53:1: the colours grid has 24 of the picture's 25 rows"},
      {"colours too many rows", Changed(10, "|bbb|"), "10:1: the colours grid has more rows than the picture (2)"},
      {"key defined twice", Changed(13, "a 4E"), "13:1: key 'a' is defined twice; first on line 12"},
      {"bad attribute digits", Changed(13, "b 1G"),
       "13:3: expected the attribute byte as two hexadecimal digits, as 1F or 0x1F"},
      {"three digits", Changed(13, "b 123"), "13:3: expected the attribute byte as two hexadecimal digits, as 1F or 0x1F"},
      {"one digit", Changed(13, "b 0x1"), "13:3: expected the attribute byte as two hexadecimal digits, as 1F or 0x1F"},
      {"text after the attribute", Changed(13, "b 1F junk"), "13:6: unexpected text after the attribute byte"},
      {"two-character key", Changed(13, "bb 1F"), "13:2: expected a blank after the key: a key is one character"},
      {"missing colours", Changed(0, nullptr, 5),
       "5:6: missing the 'colours' or 'attributes' section at the end of the file"},
      {"missing legend", Changed(0, nullptr, 9), "9:6: missing 'legend' at the end of the file"},
      {"screen of 24 rows", FullScreen(24), "27:1: the picture has 24 of a full screen's 25 rows"},
      {"screen of 26 rows", FullScreen(26), "28:1: more than 25 rows"},
      {"screen row of 79", "screen plain\npicture\n|" + std::string(79, 'x') + "|\n",
       "3:81: the row has 79 of a full screen's 80 cells"},
      {"block of 81 columns", "block plain 0 0\npicture\n|" + std::string(81, 'x') + "|\n",
       "3:82: the row is longer than a block's 80 columns"},
      {"empty row", "block plain 0 0\npicture\n||\n", "3:2: the row has no cells"},
      {"attributes digit missing", Lines({"block plain 0 0", "picture", "|ab|", "attributes", "|07 1|"}),
       "5:5: expected an attribute byte as two hexadecimal digits"},
      {"attributes without space", Lines({"block plain 0 0", "picture", "|ab|", "attributes", "|07,1F|"}),
       "5:4: expected one space between attribute bytes"},
      {"attributes row too long", Lines({"block plain 0 0", "picture", "|ab|", "attributes", "|07 1F 1F|"}),
       "5:7: the row is longer than the picture's 2 cells"},
      {"text after attributes", Lines({"block plain 0 0", "picture", "|ab|", "attributes", "|07 1F|", "legend"}),
       "6:1: unexpected text after the attributes grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageCells cells{};
    EXPECT_EQ(Parse(c.source, cells), c.error);
  }
}

TEST(ParseScreenSource, SurvivesHostileInput) {
  std::mt19937 random(23);
  ImageCells cells{};
  // Random bytes, and the fixture with random bytes changed.
  const std::string fixture = ReadText(FixturePath("notice.screen"));
  for (int trial = 0; trial < 2000; ++trial) {
    std::string text;
    if (trial % 2 == 0) {
      text.resize(std::uniform_int_distribution<size_t>(0, 300)(random));
      for (char& c : text) c = static_cast<char>(random());
    } else {
      text = fixture;
      for (int flips = 0; flips < 3; ++flips) {
        text[std::uniform_int_distribution<size_t>(0, text.size() - 1)(random)] = static_cast<char>(random());
      }
    }
    authoring::Diagnostic error{};
    if (!authoring::ParseScreenSource(text.data(), text.size(), cells, error)) {
      EXPECT_GE(error.Line, 1);
      EXPECT_GE(error.Column, 1);
      EXPECT_NE(error.Text[0], '\0');
    }
  }
  // One huge line, and very many lines.
  const std::string huge = "block plain 0 0\npicture\n|" + std::string(10 * 1024 * 1024, 'x') + "|\n";
  EXPECT_EQ(Parse(huge, cells), "3:82: the row is longer than a block's 80 columns");
  std::string many;
  for (int i = 0; i < 1000000; ++i) many += "#\n";
  EXPECT_EQ(Parse(many, cells), "1000000:2: missing the header ('screen' or 'block') at the end of the file");
}

TEST(WriteScreenSource, WritesGlyphsKeysAndColoursInWords) {
  ImageCells cells = MakeCells(true, true, {.Width = 4, .Left = 5, .Height = 2, .Top = 6});
  const uint8_t chars[] = {0x00, 0xFF, '|', 0x01, 0xC9, 0xCD, 0xBB, 'x'};
  const uint8_t attrs[] = {0x8F, 0x07, 0x07, 0x07, 0x70, 0x07, 0x8F, 0x4E};
  std::memcpy(cells.Chars, chars, 8);
  std::memcpy(cells.Attrs, attrs, 8);
  EXPECT_EQ(Write(cells, "From somewhere.\nSecond line."), Lines({
                                                                  "# From somewhere.",
                                                                  "# Second line.",
                                                                  "block rotated 5 6",
                                                                  "",
                                                                  "picture",
                                                                  "|␀⍽|☺|",
                                                                  "|╔═╗x|",
                                                                  "",
                                                                  "colours",
                                                                  "|a...|",
                                                                  "|b.ac|",
                                                                  "",
                                                                  "legend",
                                                                  ". 07  # light grey on black",
                                                                  "a 8F  # bright white on black, blinking",
                                                                  "b 70  # black on light grey",
                                                                  "c 4E  # yellow on red",
                                                              }));
}

TEST(DescribeAttribute, NamesEveryColour) {
  struct Case {
    uint8_t attribute;
    const char* words;
  };
  const Case cases[] = {
      {0x00, "black on black"},
      {0x1F, "bright white on blue"},
      {0x70, "black on light grey"},
      {0xF0, "black on light grey, blinking"},
      {0x2A, "bright green on green"},
      {0x36, "brown on cyan"},
      {0x4E, "yellow on red"},
      {0x58, "dark grey on magenta"},
      {0x6D, "bright magenta on brown"},
      {0x09, "bright blue on black"},
      {0x0B, "bright cyan on black"},
      {0x0C, "bright red on black"},
      {0x87, "light grey on black, blinking"},
  };
  for (const Case& c : cases) {
    char words[64];
    authoring::DescribeAttribute(c.attribute, words, sizeof words);
    EXPECT_STREQ(words, c.words) << int(c.attribute);
  }
}

// Source -> cells -> source gives the same text again once written by the tool,
// and the cells survive encoding and decoding with the library.
TEST(ScreenSourceRoundTrip, SourceEncodeSource) {
  for (const char* name : {"notice.screen", "shades.screen"}) {
    SCOPED_TRACE(name);
    ImageCells cells{};
    ASSERT_EQ(Parse(ReadText(FixturePath(name)), cells), "");
    const std::string written = Write(cells);
    ImageCells again{};
    ASSERT_EQ(Parse(written, again), "");
    EXPECT_TRUE(IsSameCells(cells, again));

    // Through the image: encode, decode with the library, write the source.
    authoring::DecodeNotes notes{};
    authoring::Diagnostic problem{};
    ImageCells decoded{};
    ASSERT_TRUE(authoring::DecodeImageCells(ToImage(Encode(cells)), decoded, notes, problem)) << problem.Text;
    EXPECT_TRUE(notes.IsShortestForm);
    EXPECT_EQ(Write(decoded), written);
  }
}

// Image -> source -> image gives the same bytes for every image the encoder
// writes, also for images with more attributes than legend keys.
TEST(ScreenSourceRoundTrip, ImageSourceImage) {
  std::mt19937 random(29);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    ImageCells cells = trial % 3 != 0 ? MakeRandomBlock(random, trial % 2 == 0) : MakeCells(false, trial % 2 == 0);
    const bool isAnyBytes = authoring::CountCells(cells) <= kAnyBytesCells;
    FillRandom(cells, random, isAnyBytes ? 1 : 5, trial % 4 == 0 ? 60 : 256);
    const Bytes image = Encode(cells);
    ASSERT_LE(image.size(), authoring::kMaxImageBytes);

    authoring::DecodeNotes notes{};
    authoring::Diagnostic problem{};
    ImageCells decoded{};
    ASSERT_TRUE(authoring::DecodeImageCells(ToImage(image), decoded, notes, problem)) << problem.Text;
    const std::string source = Write(decoded);
    ASSERT_FALSE(source.empty());
    ImageCells parsed{};
    ASSERT_EQ(Parse(source, parsed), "");
    EXPECT_EQ(Encode(parsed), image);
  }
}

TEST(WriteScreenSource, UsesAnAttributesGridBeyondTheLegendKeys) {
  ImageCells cells = MakeCells(true, false, {.Width = 80, .Left = 0, .Height = 4, .Top = 0});
  for (int i = 0; i < 320; ++i) {
    cells.Chars[i] = 'x';
    cells.Attrs[i] = static_cast<uint8_t>(i < authoring::kLegendKeyCount ? i : 0);
  }
  EXPECT_NE(Write(cells).find("\ncolours\n"), std::string::npos);  // 92 attributes: keys suffice
  cells.Attrs[319] = 0xFF;
  const std::string source = Write(cells);
  EXPECT_EQ(source.find("\ncolours\n"), std::string::npos);
  EXPECT_NE(source.find("\nattributes\n|00 01 02 03 "), std::string::npos);
  ImageCells parsed{};
  ASSERT_EQ(Parse(source, parsed), "");
  EXPECT_TRUE(IsSameCells(cells, parsed));
}

}  // namespace

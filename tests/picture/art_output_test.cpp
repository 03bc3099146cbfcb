// scrtool png and ansi of art, run as a user runs them on small pieces made
// here: art drawn whole however tall or wide, a window of rows, iCE from
// SAUCE, the fonts SAUCE names and its letter spacing, a font scrtool lacks,
// XBin's own palette and fonts, the ROM faces --font names, png --each over
// art and screens, the refusals, and art on the terminal whole in its colours.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"
#include "tests/art/art_test_util.h"
#include "tests/picture/png_test_util.h"

namespace {

using namespace authoring_test;

constexpr Rgb kBlack = {0x00, 0x00, 0x00};
constexpr Rgb kYellow = {0xFF, 0xFF, 0x55};

// The VGA colour `index`.
Rgb Colour(int index) {
  const pcscreen::Rgb& colour = pcscreen::kVgaColours[index].Exact;
  return {colour.Red, colour.Green, colour.Blue};
}

// ANSI art of `rows` rows: row r holds a full block in column r % 80, in colour 1 + r % 15.
std::string TallAnsi(int rows) {
  std::string art;
  for (int row = 0; row < rows; ++row) {
    const int colour = 1 + row % 15;
    art += "\x1b[" + std::to_string(colour >= 8 ? 1 : 0) + ";" + std::to_string(30 + pcscreen::AnsiOf(colour) % 8) + "m";
    if (row % 80 > 0) art += "\x1b[" + std::to_string(row % 80) + "C";
    art += "\xdb\x1b[0m\r\n";
  }
  return art;
}

// A SAUCE record for character art (ANSI) `width` x `rows`, with `flags`, after the end-of-file byte.
std::string SauceRecord(int width, int rows, uint8_t flags) {
  std::string record = "\x1aSAUCE00";
  record += std::string(35 + 20 + 20, ' ');
  record += "20240101";
  record += std::string(4, '\0');  // file size
  record += '\x01';                // character
  record += '\x01';                // ANSI
  record += static_cast<char>(width & 0xFF);
  record += static_cast<char>(width >> 8);
  record += static_cast<char>(rows & 0xFF);
  record += static_cast<char>(rows >> 8);
  record += std::string(4, '\0');  // TInfo3, TInfo4
  record += '\0';                  // comments
  record += static_cast<char>(flags);
  record += std::string(22, '\0');  // font name
  return record;
}

// A raw screen of spaces in 0x07 with one yellow block at (0, 0).
Bytes MarkedScreen() {
  Bytes screen(pcscreen::kScreenBytes);
  for (size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
  screen[0] = 0xDB;
  screen[1] = 0x0E;
  return screen;
}

struct ArtRun {
  TempFolder Folder;

  RunResult Run(const std::vector<std::string>& arguments) const { return RunScrtoolIn(Folder.Path, arguments); }

  // Runs scrtool png with `arguments` and then "-o out.png", and decodes out.png.
  Picture Draw(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "png");
    arguments.insert(arguments.end(), {"-o", "out.png"});
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    return DecodePng(ReadBytes(Folder / "out.png"));
  }
};

TEST(ScrtoolArtPng, TallArtWhole) {
  const ArtRun run;
  WriteText(run.Folder / "tall.ans", TallAnsi(60));
  const Picture picture = run.Draw({"tall.ans"});
  ASSERT_EQ(picture.Error, "");
  ASSERT_EQ(picture.Width, 640);
  ASSERT_EQ(picture.Height, 60 * 16);
  for (int row = 0; row < 60; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CountCellPixels(picture, row % 80, row, 8, 16, Colour(1 + row % 15)), 128);
  }
  EXPECT_EQ(CountCellPixels(picture, 1, 0, 8, 16, kBlack), 128);
}

TEST(ScrtoolArtPng, RowsDrawAWindow) {
  const ArtRun run;
  WriteText(run.Folder / "tall.ans", TallAnsi(60));
  const Picture window = run.Draw({"--rows", "30,4", "tall.ans"});
  ASSERT_EQ(window.Width, 640);
  ASSERT_EQ(window.Height, 4 * 16);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CountCellPixels(window, 30 + i, i, 8, 16, Colour(1 + (30 + i) % 15)), 128);
  // A window past the last row ends there; --rows=VALUE is the same option.
  EXPECT_EQ(run.Draw({"--rows=55,100", "tall.ans"}).Height, 5 * 16);
  // Art taller than a canvas holds is refused whole, naming --rows, and drawn a window at a time.
  std::string taller;
  for (int row = 0; row < 10010; ++row) {
    const int colour = 1 + row % 15;
    taller += "\x1b[" + std::to_string(colour >= 8 ? 1 : 0) + ";" + std::to_string(30 + pcscreen::AnsiOf(colour) % 8) +
              "m\xdb\x1b[0m\r\n";
  }
  for (int i = 0; i < 21; ++i) taller += "\x1b[9999B";  // past the 209,715 rows held at 80 columns
  taller += "X";
  WriteText(run.Folder / "taller.ans", taller);
  const RunResult whole = run.Run({"png", "taller.ans", "-o", "whole.png"});
  EXPECT_EQ(whole.ExitCode, 1);
  EXPECT_NE(whole.Err.find("--rows"), std::string::npos) << whole.Err;
  const Picture deep = run.Draw({"--rows", "10005,3", "taller.ans"});
  ASSERT_EQ(deep.Height, 3 * 16);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CountCellPixels(deep, 0, i, 8, 16, Colour(1 + (10005 + i) % 15)), 128);
  }
  // On a screen image, a window of its 25 rows.
  WriteBytes(run.Folder / "screen.bin", MarkedScreen().data(), pcscreen::kScreenBytes);
  EXPECT_EQ(run.Draw({"--rows", "0,1", "screen.bin"}).Height, 16);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {{"png", "--rows", "60,1", "tall.ans", "-o", "x.png"}, 1, "scrtool: tall.ans: --rows 60,1: the art has 60 rows, 0 to 59\n"},
      {{"png", "--rows", "25,1", "screen.bin", "-o", "x.png"}, 1, "scrtool: screen.bin: --rows 25,1: the screen has 25 rows, 0 to 24\n"},
      {{"png", "--rows", "10", "tall.ans", "-o", "x.png"}, 2, "scrtool: --rows needs FIRST,COUNT"},
      {{"png", "--rows", "1,0", "tall.ans", "-o", "x.png"}, 2, "scrtool: --rows needs FIRST,COUNT"},
      {{"png", "--rows", ",5", "tall.ans", "-o", "x.png"}, 2, "scrtool: --rows needs FIRST,COUNT"},
      {{"png", "--rows", "1000000,5", "tall.ans", "-o", "x.png"}, 2, "scrtool: --rows needs FIRST,COUNT"},
      {{"png", "--rows", "10000,5", "tall.ans", "-o", "x.png"}, 1, "scrtool: tall.ans: --rows 10000,5: the art has 60 rows, 0 to 59\n"},
      {{"png", "--rows", "1,2x", "tall.ans", "-o", "x.png"}, 2, "scrtool: --rows needs FIRST,COUNT"},
      {{"png", "--rows"}, 2, "scrtool: --rows needs FIRST,COUNT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size() > 2 ? c.arguments[2] : "no value");
    ExpectRun(run.Run(c.arguments), c.exitCode, c.message);
    EXPECT_FALSE(FileExists(run.Folder / "x.png"));
  }
}

TEST(ScrtoolArtPng, IceFromSauceAndBlinkOverIt) {
  const ArtRun run;
  // Bright backgrounds by SGR 5 on blue: bit 7 set.
  const std::string cells = "\x1b[5;44;33m  \x1b[0m\r\n";
  WriteText(run.Folder / "ice.ans", cells + SauceRecord(80, 1, 0x01));
  WriteText(run.Folder / "blink.ans", cells + SauceRecord(80, 1, 0x00));
  const Picture ice = run.Draw({"ice.ans"});
  EXPECT_EQ(CountCellPixels(ice, 0, 0, 8, 16, Colour(9)), 128);  // bright blue
  const Picture blink = run.Draw({"blink.ans"});
  EXPECT_EQ(CountCellPixels(blink, 0, 0, 8, 16, Colour(1)), 128);  // blue, blinking
  // --ice and --blink win over the file.
  EXPECT_EQ(CountCellPixels(run.Draw({"--ice", "blink.ans"}), 0, 0, 8, 16, Colour(9)), 128);
  const RunResult animated = run.Run({"png", "--blink", "ice.ans", "-o", "anim.png"});
  ASSERT_EQ(animated.ExitCode, 0) << animated.Err;
  EXPECT_EQ(CountCellPixels(DecodePng(ReadBytes(run.Folder / "anim.png")), 0, 0, 8, 16, Colour(1)), 128);
}

TEST(ScrtoolArtPng, FontFacesByName) {
  struct Case {
    const char* font;
    int width;
    int height;
  };
  const Case cases[] = {{"vga8", 8, 16}, {"vga9", 9, 16}, {"ega8", 8, 14}, {"ega9", 9, 14}, {"cga8", 8, 8},
                        {"cga9", 9, 8}};
  const ArtRun run;
  WriteBytes(run.Folder / "screen.bin", MarkedScreen().data(), pcscreen::kScreenBytes);
  WriteText(run.Folder / "tall.ans", TallAnsi(30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const Picture screen = run.Draw({"--font", c.font, "screen.bin"});
    EXPECT_EQ(screen.Width, 80 * c.width);
    EXPECT_EQ(screen.Height, 25 * c.height);
    EXPECT_EQ(CountCellPixels(screen, 0, 0, c.width, c.height, kYellow), c.width * c.height);
    const Picture art = run.Draw({"--font", c.font, "tall.ans"});
    EXPECT_EQ(art.Height, 30 * c.height);
    EXPECT_EQ(CountCellPixels(art, 29, 29, c.width, c.height, Colour(1 + 29 % 15)), c.width * c.height);
  }
  ExpectRun(run.Run({"png", "--font", "ega", "screen.bin", "-o", "x.png"}), 2,
            "scrtool: --font needs vga8 or vga9, ega8 or ega9, cga8 or cga9");
}

TEST(ScrtoolArtPng, EachPieceWholeBesideScreens) {
  const ArtRun run;
  WriteText(run.Folder / "tall.ans", TallAnsi(40));
  WriteText(run.Folder / "short.ans", TallAnsi(3));
  WriteBytes(run.Folder / "screen.bin", MarkedScreen().data(), pcscreen::kScreenBytes);
  const RunResult result = run.Run({"png", "--each", "tall.ans", "screen.bin", "short.ans", "-d", "out"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  const Picture tall = DecodePng(ReadBytes(run.Folder / "out/tall.png"));
  const Picture screen = DecodePng(ReadBytes(run.Folder / "out/screen.png"));
  const Picture little = DecodePng(ReadBytes(run.Folder / "out/short.png"));
  EXPECT_EQ(tall.Height, 40 * 16);
  EXPECT_EQ(CountCellPixels(tall, 39, 39, 8, 16, Colour(1 + 39 % 15)), 128);
  EXPECT_EQ(screen.Height, 400);
  EXPECT_EQ(CountCellPixels(screen, 0, 0, 8, 16, kYellow), 128);
  EXPECT_EQ(little.Height, 3 * 16);
  // Each the same as its picture alone.
  run.Run({"png", "tall.ans", "-o", "alone.png"});
  EXPECT_EQ(ReadBytes(run.Folder / "alone.png"), ReadBytes(run.Folder / "out/tall.png"));
}

TEST(ScrtoolArtPng, ArtIsDrawnOnItsOwn) {
  const ArtRun run;
  WriteText(run.Folder / "tall.ans", TallAnsi(30));
  WriteBytes(run.Folder / "screen.bin", MarkedScreen().data(), pcscreen::kScreenBytes);
  ExpectRun(run.Run({"png", "screen.bin", "tall.ans", "-o", "x.png"}), 1,
            "scrtool: tall.ans: art is shown on its own, not composed with other files; give it alone, or one picture each "
            "with png --each\n");
  EXPECT_FALSE(FileExists(run.Folder / "x.png"));
  // Screen images still compose, and a forced reader takes any name.
  EXPECT_EQ(run.Draw({"screen.bin", "screen.bin"}).Height, 400);
  WriteText(run.Folder / "art.txt", TallAnsi(30));
  EXPECT_EQ(run.Draw({"--ansi", "art.txt"}).Height, 30 * 16);
}

TEST(ScrtoolArtAnsi, ArtWholeOnTheTerminalWithIce) {
  const ArtRun run;
  // 30 rows, the last a bright background by SGR 5 under iCE.
  WriteText(run.Folder / "ice.ans", TallAnsi(29) + "\x1b[5;41;33mX\x1b[0m\r\n" + SauceRecord(80, 30, 0x01));
  const RunResult ice = run.Run({"ansi", "--depth", "16", "ice.ans"});
  ASSERT_EQ(ice.ExitCode, 0) << ice.Err;
  EXPECT_EQ(ice.Err, "");
  std::vector<std::string> lines;
  for (size_t start = 0; start < ice.Out.size();) {
    const size_t end = ice.Out.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(ice.Out.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 30u);
  // Every row at the art's width, 80 glyphs, and a reset at its end.
  for (const std::string& line : lines) EXPECT_TRUE(line.ends_with("\x1b[0m"));
  // Bright red as the background (SGR 101), yellow on it, no blink.
  EXPECT_NE(lines[29].find("101m"), std::string::npos) << lines[29];
  EXPECT_EQ(lines[29].find(";5m"), std::string::npos);
  // The same art without iCE blinks instead.
  WriteText(run.Folder / "blink.ans", TallAnsi(29) + "\x1b[5;41;33mX\x1b[0m\r\n");
  const RunResult blink = run.Run({"ansi", "--depth", "16", "blink.ans"});
  EXPECT_NE(blink.Out.find("5m"), std::string::npos);
  EXPECT_EQ(blink.Out.find("101m"), std::string::npos);
  // --ice wins over a file without it; at 24 bits the VGA's colours by value.
  EXPECT_NE(run.Run({"ansi", "--depth", "16", "--ice", "blink.ans"}).Out.find("101m"), std::string::npos);
  EXPECT_NE(run.Run({"ansi", "--depth", "truecolor", "ice.ans"}).Out.find("48;2;255;85;85m"), std::string::npos);
}

// An XBin of `width` x `height` cells with `flags`, then its palette, font and cells as given.
std::string MakeXBin(int width, int height, int fontHeight, uint8_t flags, const std::string& palette,
                     const std::string& font, const std::string& cells) {
  return art_test::MakeXBinHeader(width, height, fontHeight, flags) + palette + font + cells;
}

TEST(ScrtoolArtPng, SauceFontsAndLetterSpacing) {
  struct Case {
    const char* fontName;
    uint8_t flags;
    int width;
    int height;
  };
  const Case cases[] = {
      {"IBM VGA", 0x00, 8, 16},   {"IBM VGA", 0x04, 9, 16},   {"IBM VGA50", 0x00, 8, 8}, {"IBM EGA43", 0x00, 8, 8},
      {"IBM EGA", 0x00, 8, 14},   {"IBM EGA", 0x04, 9, 14},   {"", 0x02, 8, 16},         {"IBM VGA50", 0x04, 9, 8},
  };
  const ArtRun run;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fontName) + " flags " + std::to_string(c.flags));
    const std::string art = "\x1b[1;33m\xdb\xc4\r\n\xdb\x1b[0m\r\n";  // a yellow block and line, a block below
    WriteText(run.Folder / "font.ans", art_test::AppendSauce(art, {.Width = 80, .Height = 2, .Flags = c.flags,
                                                                   .FontName = c.fontName}));
    const Picture picture = run.Draw({"font.ans"});
    ASSERT_EQ(picture.Width, 80 * c.width);
    ASSERT_EQ(picture.Height, 2 * c.height);
    EXPECT_EQ(CountCellPixels(picture, 0, 1, c.width, c.height, kYellow), c.width * c.height);
    EXPECT_EQ(CountCellPixels(picture, 0, 0, c.width, c.height, kYellow), c.width * c.height);
    // The ninth column of ─ repeats its eighth.
    for (int y = 0; y < c.height; ++y) EXPECT_EQ(picture.At(2 * c.width - 1, y), picture.At(c.width + 7, y));
  }
}

TEST(ScrtoolArtPng, AFontScrtoolLacksIsNamedOnce) {
  const ArtRun run;
  WriteText(run.Folder / "amiga.ans",
            art_test::AppendSauce("\x1b[1;33m\xdb\r\n", {.Width = 80, .Height = 1, .FontName = "Amiga Topaz 1"}));
  const RunResult result = run.Run({"png", "amiga.ans", "-o", "out.png"});
  ExpectRun(result, 0, "scrtool: amiga.ans: warning: SAUCE names the font \"Amiga Topaz 1\"");
  EXPECT_NE(result.Err.find("VGA"), std::string::npos) << result.Err;
  const Picture picture = DecodePng(ReadBytes(run.Folder / "out.png"));
  EXPECT_EQ(picture.Height, 16);
  EXPECT_EQ(CountCellPixels(picture, 0, 0, 8, 16, kYellow), 128);
  // Once per piece in a gallery too; --font draws it in the face asked for.
  const RunResult each = run.Run({"png", "--each", "amiga.ans", "-d", "out"});
  EXPECT_EQ(each.ExitCode, 0);
  EXPECT_EQ(each.Err.find("Amiga"), each.Err.rfind("Amiga"));
  EXPECT_EQ(DecodePng(ReadBytes([&] {
              run.Run({"png", "--font", "ega8", "amiga.ans", "-o", "ega.png"});
              return run.Folder / "ega.png";
            }())).Height, 14);
}

TEST(ScrtoolArtPng, WideAndTallArtWhole) {
  // BinaryText of 132 columns by SAUCE (half its width in the file type), 30 rows.
  std::string cells;
  for (int row = 0; row < 30; ++row) {
    for (int column = 0; column < 132; ++column) {
      const bool isMark = column == 131 || (row == 29 && column == 100);
      cells += isMark ? '\xdb' : ' ';
      cells += static_cast<char>(isMark ? 0x0E : 0x07);
    }
  }
  const ArtRun run;
  WriteText(run.Folder / "wide.bin", art_test::AppendSauce(cells, {.DataType = 5, .FileType = 66}));
  const Picture picture = run.Draw({"wide.bin"});
  ASSERT_EQ(picture.Width, 132 * 8);
  ASSERT_EQ(picture.Height, 30 * 16);
  for (int row = 0; row < 30; ++row) EXPECT_EQ(CountCellPixels(picture, 131, row, 8, 16, kYellow), 128) << row;
  EXPECT_EQ(CountCellPixels(picture, 100, 29, 8, 16, kYellow), 128);
  EXPECT_EQ(run.Draw({"--rows", "29,1", "wide.bin"}).Width, 132 * 8);
}

TEST(ScrtoolArtPng, XBinOwnPaletteAndFonts) {
  // A palette of 6-bit values, none the VGA's; entry i is (i * 4, 63 - i * 3, 20 + i).
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += {static_cast<char>(i * 4), static_cast<char>(63 - i * 3), static_cast<char>(20 + i)};
  // The reader scales 6-bit values to 8 as the VGA's DAC levels are usually widened: the top bits repeated below.
  const auto scaled = [](int value) { return static_cast<uint8_t>((value << 2) | (value >> 4)); };
  struct Case {
    int fontHeight;
    bool is512;
  };
  for (const Case& c : {Case{8, false}, Case{14, false}, Case{16, true}}) {
    SCOPED_TRACE("font " + std::to_string(c.fontHeight) + (c.is512 ? ", 512" : ""));
    const int glyphs = c.is512 ? 512 : 256;
    // Glyph g, row y: the left half lit in the first set, the right half in the second.
    std::string font;
    for (int glyph = 0; glyph < glyphs; ++glyph) {
      for (int y = 0; y < c.fontHeight; ++y) font += static_cast<char>(glyph < 256 ? 0xF0 : 0x0F);
    }
    // 'A' in 0x1E (yellow on blue) and in 0x16 (bit 3 clear), 4 columns, 1 row.
    const std::string cells = std::string("A\x1E") + "A\x16" + "  " + "  ";
    const uint8_t flags = static_cast<uint8_t>(0x01 | 0x02 | (c.is512 ? 0x10 : 0x00));
    const ArtRun run;
    WriteText(run.Folder / "own.xb", MakeXBin(4, 1, c.fontHeight, flags, palette, font, cells));
    const Picture picture = run.Draw({"own.xb"});
    ASSERT_EQ(picture.Error, "");
    ASSERT_EQ(picture.Width, 4 * 8);
    ASSERT_EQ(picture.Height, c.fontHeight);
    const Rgb yellow = {scaled(14 * 4), scaled(63 - 14 * 3), scaled(20 + 14)};
    const Rgb brown = {scaled(6 * 4), scaled(63 - 6 * 3), scaled(20 + 6)};
    const Rgb blue = {scaled(4), scaled(60), scaled(21)};
    // Bit 3 set: the second set's glyph in a 512-glyph font, its colour still entry 14.
    const int litLeft = c.is512 ? 4 : 0;
    for (int y = 0; y < c.fontHeight; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool isLit = x >= litLeft && x < litLeft + 4;
        EXPECT_EQ(picture.At(x, y), isLit ? yellow : blue) << x << "," << y;
        EXPECT_EQ(picture.At(8 + x, y), x < 4 ? brown : blue) << x << "," << y;
      }
    }
    // The terminal shows the same palette at 24-bit.
    const RunResult shown = run.Run({"ansi", "--depth", "truecolor", "own.xb"});
    ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
    const std::string sgr = "\x1b[38;2;" + std::to_string(yellow.Red) + ";" + std::to_string(yellow.Green) + ";" +
                            std::to_string(yellow.Blue) + ";48;2;" + std::to_string(blue.Red) + ";" +
                            std::to_string(blue.Green) + ";" + std::to_string(blue.Blue) + "mA";
    EXPECT_NE(shown.Out.find(sgr), std::string::npos) << shown.Out;
  }
}

}  // namespace

namespace {

// The tEXt chunks of a PNG file, keyword to text (checked by their CRCs, as a reader would).
std::vector<std::pair<std::string, std::string>> ReadTextChunks(const Bytes& file) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const PngChunk& chunk : ReadPngChunks(file)) {
    if (chunk.Type != "tEXt") continue;
    const std::string data(chunk.Data.begin(), chunk.Data.end());
    const size_t nul = data.find('\0');
    texts.emplace_back(data.substr(0, nul), nul == std::string::npos ? "?" : data.substr(nul + 1));
  }
  return texts;
}

// What SAUCE says of a piece is in its PNG: Title, Author, Group, the date
// as Creation Time, and Software, as Latin-1; a blank field writes no chunk.
TEST(ScrtoolArtPng, SauceInTextChunks) {
  using Texts = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* Name;
    art_test::SauceFields Fields;
    Texts Expected;
  };
  const Case cases[] = {
      {"every field",
       {.Width = 80, .Title = "Dusk \x82t\xE9", .Author = "Ann", .Group = "Grp", .Date = "19960704"},
       {{"Title", "Dusk \xE9t?"}, {"Author", "Ann"}, {"Group", "Grp"}, {"Creation Time", "4 Jul 1996"},
        {"Software", "scrtool"}}},
      {"blank fields and no date", {.Width = 80, .Title = "Only", .Date = "1996xx04"},
       {{"Title", "Only"}, {"Software", "scrtool"}}},
      {"a month that is none", {.Width = 80, .Author = "A", .Date = "19961304"},
       {{"Author", "A"}, {"Software", "scrtool"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ArtRun run;
    WriteText(run.Folder / "art.ans", art_test::AppendSauce("\x1b[1;33mHi\r\n", c.Fields));
    ASSERT_EQ(run.Run({"png", "art.ans", "-o", "out.png"}).ExitCode, 0);
    EXPECT_EQ(ReadTextChunks(ReadBytes(run.Folder / "out.png")), c.Expected);
  }
  // Without SAUCE only the program is named.
  const ArtRun run;
  WriteText(run.Folder / "bare.ans", "Hi\r\n");
  ASSERT_EQ(run.Run({"png", "bare.ans", "-o", "out.png"}).ExitCode, 0);
  EXPECT_EQ(ReadTextChunks(ReadBytes(run.Folder / "out.png")), (Texts{{"Software", "scrtool"}}));
}

// SAUCE's legacy aspect flag stretches png and html; --aspect dos and square override it.
TEST(ScrtoolArtPng, DosAspectBySauceAndTheOverrides) {
  const ArtRun run;
  const std::string art = TallAnsi(25);
  WriteText(run.Folder / "legacy.ans", art + SauceRecord(80, 25, 0x08));         // aspect: legacy device
  WriteText(run.Folder / "legacy9.ans", art + SauceRecord(80, 25, 0x08 | 0x04));  // and nine-pixel cells
  WriteText(run.Folder / "modern.ans", art + SauceRecord(80, 25, 0x10));         // aspect: square pixels
  WriteText(run.Folder / "plain.ans", art);
  struct Case {
    std::vector<std::string> Arguments;
    int Width;
    int Height;
  };
  const Case cases[] = {
      {{"legacy.ans"}, 640, 480},
      {{"legacy9.ans"}, 720, 540},
      {{"--aspect", "square", "legacy.ans"}, 640, 400},
      {{"modern.ans"}, 640, 400},
      {{"plain.ans"}, 640, 400},
      {{"--aspect", "dos", "plain.ans"}, 640, 480},
      {{"--aspect", "dos", "--font", "vga9", "plain.ans"}, 720, 540},
      {{"--aspect", "dos", "--scale", "2", "plain.ans"}, 1280, 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments.back() + " " + c.Arguments.front());
    const Picture picture = run.Draw(c.Arguments);
    ASSERT_EQ(picture.Error, "");
    EXPECT_EQ(picture.Width, c.Width);
    EXPECT_EQ(picture.Height, c.Height);
  }
  // The cells keep their colours, each 19 or 20 rows tall at 1.2.
  const Picture stretched = run.Draw({"legacy.ans"});
  EXPECT_EQ(CountCellPixels(stretched, 0, 0, 8, 20, Colour(1)), 8 * 20);
  EXPECT_EQ(stretched.At(8, 20), Colour(2));  // row 1, in column 1, from written row 20
  EXPECT_EQ(stretched.At(8, 19), kBlack);
  const RunResult wrong = run.Run({"png", "--aspect", "tall", "plain.ans", "-o", "x.png"});
  EXPECT_EQ(wrong.ExitCode, 2);
  EXPECT_EQ(wrong.Err, "scrtool: --aspect needs dos or square; try 'scrtool png --help'\n");
  // The page of a stretched piece shows the stretched picture, its box as tall.
  EXPECT_EQ(run.Run({"html", "legacy.ans", "-o", "legacy.html"}).ExitCode, 0);
  const Bytes page = ReadBytes(run.Folder / "legacy.html");
  const std::string text(page.begin(), page.end());
  EXPECT_NE(text.find(".art{height:480px}"), std::string::npos);
  EXPECT_NE(text.find("line-height:19.2000px"), std::string::npos);
  EXPECT_NE(text.find("background:no-repeat url(data:image/png;base64,"), std::string::npos);
  EXPECT_EQ(run.Run({"html", "--aspect", "square", "legacy.ans", "-o", "square.html"}).ExitCode, 0);
  const Bytes squarePage = ReadBytes(run.Folder / "square.html");
  EXPECT_EQ(std::string(squarePage.begin(), squarePage.end()).find(".art{height:"), std::string::npos);
}

}  // namespace

namespace {

// Real pieces' sizes: 4,000 columns by SAUCE, and 1.5 MB of ANSI art, drawn whole.
TEST(ScrtoolArtPng, WideAndLargePiecesWhole) {
  const ArtRun run;
  WriteText(run.Folder / "wide.ans", "\x1b[1;3999H\x1b[1;33m\xdb" + SauceRecord(4000, 1, 0));
  const Picture wide = run.Draw({"wide.ans"});
  ASSERT_EQ(wide.Error, "");
  EXPECT_EQ(wide.Width, 4000 * 8);
  EXPECT_EQ(wide.Height, 16);
  EXPECT_EQ(CountCellPixels(wide, 3998, 0, 8, 16, kYellow), 128);
  std::string large;
  int rows = 0;
  for (; large.size() < 1500 * 1000; ++rows) {
    large += "\x1b[" + std::to_string(30 + rows % 8) + "m" + std::string(70, '\xdb') + "\x1b[0m\r\n";
  }
  WriteText(run.Folder / "large.ans", large);
  const Picture picture = run.Draw({"large.ans"});
  ASSERT_EQ(picture.Error, "");
  EXPECT_EQ(picture.Width, 640);
  EXPECT_EQ(picture.Height, rows * 16);
  EXPECT_EQ(CountCellPixels(picture, 69, rows - 2, 8, 16, Colour(pcscreen::ColourOfAnsi((rows - 2) % 8))), 128);
}

}  // namespace

namespace {

// Colours of the art's own, 24-bit and xterm's 256, drawn exactly: an RGB PNG, and a page's style.
TEST(ScrtoolArtPng, OwnColoursExactly) {
  const ArtRun run;
  WriteText(run.Folder / "rgb.ans",
            "\x1b[1;255;85;0t\x1b[0;0;40;80t\xdb \x1b[38;5;196;48;5;21m\xdb \x1b[0m\xdb\x1b[38;2;1;2;3;5m \xdb");
  const Picture picture = run.Draw({"rgb.ans"});
  ASSERT_EQ(picture.Error, "");
  EXPECT_EQ(CountCellPixels(picture, 0, 0, 8, 16, Rgb{255, 85, 0}), 128);    // PabloDraw's foreground
  EXPECT_EQ(CountCellPixels(picture, 1, 0, 8, 16, Rgb{0, 40, 80}), 128);     // and background
  EXPECT_EQ(CountCellPixels(picture, 2, 0, 8, 16, Rgb{255, 0, 0}), 128);     // the cube's red
  EXPECT_EQ(CountCellPixels(picture, 3, 0, 8, 16, Rgb{0, 0, 255}), 128);     // the cube's blue
  EXPECT_EQ(CountCellPixels(picture, 4, 0, 8, 16, Colour(7)), 128);          // the palette's grey
  EXPECT_EQ(CountCellPixels(picture, 6, 0, 8, 16, Rgb{1, 2, 3}), 128);       // blinking: its first phase
  // Blinking, its second phase shows the background only.
  EXPECT_EQ(run.Run({"png", "--blink", "rgb.ans", "-o", "blink.png"}).ExitCode, 0);
  // The page: each own colour a class named by its value, declared once; the palette's as before.
  EXPECT_EQ(run.Run({"html", "rgb.ans", "-o", "rgb.html"}).ExitCode, 0);
  const Bytes page = ReadBytes(run.Folder / "rgb.html");
  const std::string text(page.begin(), page.end());
  EXPECT_NE(text.find("<span class=\"gff5500 h002850\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<span class=\"gff0000 h0000ff\">"), std::string::npos);
  EXPECT_NE(text.find("<span class=\"f7 b0\">"), std::string::npos);
  EXPECT_NE(text.find("<span class=\"g010203 b0 k\">"), std::string::npos);
  EXPECT_NE(text.find(".gff5500{color:#ff5500}\n"), std::string::npos);
  EXPECT_NE(text.find(".h002850{background:#002850}\n"), std::string::npos);
  EXPECT_EQ(text.find("{color:#ff5500}", text.find("{color:#ff5500}") + 1), std::string::npos);  // declared once
  EXPECT_EQ(text.find("style=\""), std::string::npos);
  // In monochrome the adapter's looks stand: a palette PNG.
  const Picture mono = run.Draw({"--mono", "rgb.ans"});
  EXPECT_EQ(mono.Error, "");
}

}  // namespace

namespace {

// ansi of art sends a cell's own colours by value at 24-bit colour, the nearest xterm entry at 256, the nearest
// of the 16 (its attribute) at 16 colours.
TEST(ScrtoolArtAnsi, OwnColoursAtEachDepth) {
  const ArtRun run;
  WriteText(run.Folder / "rgb.ans", "\x1b[1;255;85;0t\x1b[0;0;40;80tStorm\x1b[0m plain");
  struct Case {
    const char* Depth;
    std::string Expected;  // the start of the first line
  };
  const Case cases[] = {
      {"truecolor", "\x1b[0;38;2;255;85;0;48;2;0;40;80mStorm\x1b["},
      {"256", "\x1b[0;38;5;202;48;5;17mStorm\x1b["},
      {"16", "\x1b[0;33;40mStorm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Depth);
    const RunResult result = run.Run({"ansi", "--depth", c.Depth, "rgb.ans"});
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out.substr(0, c.Expected.size()), c.Expected);
    EXPECT_NE(result.Out.find("plain"), std::string::npos);
  }
}

}  // namespace

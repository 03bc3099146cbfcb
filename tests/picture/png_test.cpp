// scrtool png, run as a user runs it; the written PNG decoded again and its
// pixels checked: the palette, glyphs, the ninth column, the scale, the
// monochrome adapter's looks and the two blink phases of an animation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pcscreen/cell_store.h"
#include "picture/screen_pixels.h"
#include "tests/picture/png_test_util.h"

namespace {

using namespace authoring_test;

constexpr Rgb kBlack = {0x00, 0x00, 0x00};
constexpr Rgb kGrey = {0xAA, 0xAA, 0xAA};
constexpr Rgb kWhite = {0xFF, 0xFF, 0xFF};
constexpr Rgb kYellow = {0xFF, 0xFF, 0x55};

// The VGA colour `index` as the tests expect it: the published palette.
Rgb PaletteColour(int index) {
  static const Rgb kExpected[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  return kExpected[index];
}

// A folder holding one raw screen, screen.bin, and running scrtool in it.
struct PngRun {
  TempFolder Folder;

  explicit PngRun(const Bytes& screen) { WriteBytes(Folder / "screen.bin", screen.data(), screen.size()); }

  RunResult Run(const std::vector<std::string>& arguments, int stdoutFd = -1) const {
    return RunScrtoolIn(Folder.Path, arguments, stdoutFd);
  }

  // Runs scrtool png with `options` on screen.bin and decodes out.png.
  Picture Draw(const std::vector<std::string>& options) const {
    std::vector<std::string> arguments = {"png"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"screen.bin", "-o", "out.png"});
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    return DecodePng(ReadBytes(Folder / "out.png"));
  }
};

TEST(ScrtoolPng, PaletteFullBlocksAndSpaces) {
  Bytes screen = BlankScreen();
  for (int colour = 0; colour < 16; ++colour) SetCell(screen, colour, 0, 0xDB, static_cast<uint8_t>(colour));
  for (int colour = 0; colour < 8; ++colour) SetCell(screen, colour, 1, ' ', static_cast<uint8_t>(colour << 4 | 0x0F));
  const PngRun run(screen);
  const Picture picture = run.Draw({});
  ASSERT_EQ(picture.Error, "");
  ASSERT_EQ(picture.Width, 640);
  ASSERT_EQ(picture.Height, 400);
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE("colour " + std::to_string(colour));
    // A full block is all foreground, a space all background.
    EXPECT_EQ(CountCellPixels(picture, colour, 0, 8, 16, PaletteColour(colour)), 8 * 16);
    if (colour < 8) {
      EXPECT_EQ(CountCellPixels(picture, colour, 1, 8, 16, PaletteColour(colour)), 8 * 16);
    }
  }
  // The palette entries written are the VGA's, in attribute order.
  for (const PngChunk& chunk : ReadPngChunks(ReadBytes(run.Folder / "out.png"))) {
    if (chunk.Type != "PLTE") continue;
    ASSERT_EQ(chunk.Data.size(), 48u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ((Rgb{chunk.Data[i * 3], chunk.Data[i * 3 + 1], chunk.Data[i * 3 + 2]}), PaletteColour(i));
  }
}

TEST(ScrtoolPng, GlyphsFromTheFont) {
  Bytes screen = BlankScreen();
  SetCell(screen, 0, 0, 'A', 0x1E);
  SetCell(screen, 1, 0, 0xC4, 0x07);  // ─
  SetCell(screen, 2, 0, 0xC4, 0x07);
  SetCell(screen, 3, 0, 0x00, 0x0F);
  SetCell(screen, 4, 0, 0xFF, 0x0F);
  const Picture picture = PngRun(screen).Draw({});
  ASSERT_EQ(picture.Error, "");
  ASSERT_EQ(picture.Width, 640);
  // A letter: some of each colour, nothing else.
  const int yellow = CountCellPixels(picture, 0, 0, 8, 16, kYellow);
  const int blue = CountCellPixels(picture, 0, 0, 8, 16, PaletteColour(1));
  EXPECT_GT(yellow, 10);
  EXPECT_EQ(yellow + blue, 8 * 16);
  // Two horizontal lines meet: a row lit across both cells, edge to edge.
  int joinedRows = 0;
  for (int y = 0; y < 16; ++y) {
    bool isLit = true;
    for (int x = 8; x < 24; ++x) isLit = isLit && picture.At(x, y) == kGrey;
    joinedRows += isLit ? 1 : 0;
  }
  EXPECT_GE(joinedRows, 1);
  // 0x00 and 0xFF are blank.
  EXPECT_EQ(CountCellPixels(picture, 3, 0, 8, 16, kBlack), 8 * 16);
  EXPECT_EQ(CountCellPixels(picture, 4, 0, 8, 16, kBlack), 8 * 16);
}

TEST(ScrtoolPng, NinthColumnRepeatsTheEighthForLineDrawingOnly) {
  Bytes screen = BlankScreen();
  SetCell(screen, 0, 0, 0xC4, 0x07);  // ─, in 0xC0-0xDF
  SetCell(screen, 1, 0, 0xDB, 0x07);  // █, in 0xC0-0xDF
  SetCell(screen, 2, 0, 0xB2, 0x07);  // ▓, outside
  SetCell(screen, 3, 0, 0xDB, 0x07);
  const Picture picture = PngRun(screen).Draw({"--font", "vga9"});
  ASSERT_EQ(picture.Error, "");
  ASSERT_EQ(picture.Width, 720);
  ASSERT_EQ(picture.Height, 400);
  int litEighth = 0;
  for (int y = 0; y < 16; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    EXPECT_EQ(picture.At(8, y), picture.At(7, y));   // ─: ninth as eighth
    EXPECT_EQ(picture.At(17, y), kGrey);             // █ fills its nine columns
    EXPECT_EQ(picture.At(26, y), kBlack);            // ▓: the ninth column is background
    litEighth += picture.At(25, y) == kGrey ? 1 : 0;
  }
  EXPECT_GT(litEighth, 0);  // ...although its eighth column has lit pixels
  EXPECT_EQ(CountCellPixels(picture, 3, 0, 9, 16, kGrey), 9 * 16);
}

TEST(ScrtoolPng, ScaleRepeatsEveryPixel) {
  Bytes screen = BlankScreen();
  SetCell(screen, 10, 5, 'S', 0x4E);
  SetCell(screen, 79, 24, 0xC9, 0x1F);  // ╔ in the last cell
  const PngRun run(screen);
  const Picture one = run.Draw({});
  const Picture three = run.Draw({"--scale=3"});
  ASSERT_EQ(one.Width, 640);
  ASSERT_EQ(three.Width, 3 * 640);
  ASSERT_EQ(three.Height, 3 * 400);
  int mismatches = 0;
  for (int y = 0; y < three.Height; ++y) {
    for (int x = 0; x < three.Width; ++x) mismatches += three.At(x, y) == one.At(x / 3, y / 3) ? 0 : 1;
  }
  EXPECT_EQ(mismatches, 0);
  const Picture nine = run.Draw({"--font", "vga9", "--scale", "2"});
  EXPECT_EQ(nine.Width, 2 * 720);
}

TEST(ScrtoolPng, BlinkingCellsShowTheirForeground) {
  Bytes screen = BlankScreen();
  SetCell(screen, 0, 0, 0xDB, 0x8E);  // yellow, blinking
  SetCell(screen, 1, 0, 0xDB, 0x0E);  // yellow, steady
  const Picture picture = PngRun(screen).Draw({});
  EXPECT_EQ(CountCellPixels(picture, 0, 0, 8, 16, kYellow), 8 * 16);
  EXPECT_EQ(CountCellPixels(picture, 1, 0, 8, 16, kYellow), 8 * 16);
}

TEST(ScrtoolPng, IceDrawsBit7AsABrightBackground) {
  Bytes screen = BlankScreen();
  for (int colour = 0; colour < 8; ++colour) {
    SetCell(screen, colour, 0, ' ', static_cast<uint8_t>(0x80 | colour << 4 | 0x0F));  // bit 7 set
    SetCell(screen, colour, 1, ' ', static_cast<uint8_t>(colour << 4 | 0x0F));         // bit 7 clear
  }
  SetCell(screen, 8, 0, 0xDB, 0x8E);  // a blinking foreground is steady
  const PngRun run(screen);
  const Picture ice = run.Draw({"--ice"});
  const Picture plain = run.Draw({});
  for (int colour = 0; colour < 8; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(CountCellPixels(ice, colour, 0, 8, 16, PaletteColour(colour + 8)), 8 * 16);
    EXPECT_EQ(CountCellPixels(ice, colour, 1, 8, 16, PaletteColour(colour)), 8 * 16);
    EXPECT_EQ(CountCellPixels(plain, colour, 0, 8, 16, PaletteColour(colour)), 8 * 16);
  }
  EXPECT_EQ(CountCellPixels(ice, 8, 0, 8, 16, kYellow), 8 * 16);
  ExpectRun(run.Run({"png", "--ice", "--blink", "screen.bin", "-o", "x.png"}), 2,
            "scrtool: --ice draws bit 7 as a background, which does not blink; no --blink");
  ExpectRun(run.Run({"png", "--ice", "--mono", "screen.bin", "-o", "x.png"}), 2,
            "scrtool: --ice needs colour; no --mono");
}

TEST(ScrtoolPng, EachImageItsOwnPicture) {
  Bytes red = BlankScreen();
  Bytes blue = BlankScreen();
  for (int i = 0; i < pcscreen::kScreenCells; ++i) {
    red[i * 2] = 0xDB;
    red[i * 2 + 1] = 0x04;
    blue[i * 2] = 0xDB;
    blue[i * 2 + 1] = 0x81;
  }
  const PngRun run(red);
  ASSERT_EQ(mkdir((run.Folder / "in").c_str(), 0777), 0);
  WriteBytes(run.Folder / "in/blue.raw", blue.data(), blue.size());
  WriteText(run.Folder / "pics", "");  // a file where the folder should be
  const RunResult result = run.Run({"png", "--each", "--ice", "--scale", "2", "screen.bin", "in/blue.raw", "-d", "out"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  const Picture first = DecodePng(ReadBytes(run.Folder / "out/screen.png"));
  const Picture second = DecodePng(ReadBytes(run.Folder / "out/blue.png"));
  ASSERT_EQ(first.Width, 1280);
  ASSERT_EQ(second.Width, 1280);
  // Each image on a fresh screen, not composed over the one before.
  EXPECT_EQ(CountCellPixels(first, 79, 24, 16, 32, PaletteColour(4)), 16 * 32);
  EXPECT_EQ(CountCellPixels(second, 0, 0, 16, 32, PaletteColour(1)), 16 * 32);
  // The same as one picture of each.
  run.Run({"png", "--ice", "--scale", "2", "in/blue.raw", "-o", "one.png"});
  EXPECT_EQ(ReadBytes(run.Folder / "one.png"), ReadBytes(run.Folder / "out/blue.png"));
  // An existing picture is replaced; a bad file is named and the others still drawn.
  WriteText(run.Folder / "bad.scr", "not an image");
  ExpectRun(run.Run({"png", "--each", "bad.scr", "in/blue.raw", "-d", "out"}), 1,
            "scrtool: bad.scr: not a screen image nor art (tried the screen-image format, the XBin and TundraDraw "
            "signatures, the SAUCE data type, the name, escape sequences and printable text)\n");
  EXPECT_EQ(DecodePng(ReadBytes(run.Folder / "out/blue.png")).Width, 640);
  EXPECT_FALSE(FileExists(run.Folder / "out/bad.png"));
  // Refusals, before anything is written.
  WriteBytes(run.Folder / "in/screen.bin", red.data(), red.size());
  // Two inputs that would give one name both keep their whole name.
  WriteBytes(run.Folder / "in/screen.xb", red.data(), red.size());
  ExpectRun(run.Run({"png", "--each", "in/screen.bin", "in/screen.xb", "-d", "shared"}), 0, "");
  EXPECT_TRUE(FileExists(run.Folder / "shared/screen.bin.png"));
  EXPECT_TRUE(FileExists(run.Folder / "shared/screen.xb.png"));
  EXPECT_FALSE(FileExists(run.Folder / "shared/screen.png"));
  ExpectRun(run.Run({"png", "--each", "screen.bin", "in/screen.bin", "-d", "clash"}), 1,
            "scrtool: in/screen.bin: would make the same picture as screen.bin; nothing written\n");
  EXPECT_FALSE(FileExists(run.Folder / "clash"));
  ExpectRun(run.Run({"png", "--each", "in/", "-d", "out"}), 1, "scrtool: in/: names no file\n");
  ExpectRun(run.Run({"png", "--each", "screen.bin", "-d", "pics"}), 1, "scrtool: pics: not a folder\n");
  ExpectRun(run.Run({"png", "--each", "screen.bin", "-o", "x.png"}), 2, "scrtool: --each writes into -d DIR; no -o");
  ExpectRun(run.Run({"png", "--each", "screen.bin"}), 2, "scrtool: --each needs -d DIR");
  ExpectRun(run.Run({"png", "screen.bin", "-d", "out"}), 2, "scrtool: -d DIR needs --each");
}

TEST(ScrtoolPng, BlinkAnimatesTheTwoPhases) {
  Bytes screen = BlankScreen();
  SetCell(screen, 0, 0, 0xDB, 0x8E);  // yellow on black, blinking
  SetCell(screen, 1, 0, 0xDB, 0x0E);  // yellow, steady
  SetCell(screen, 2, 0, 0xDB, 0xCE);  // yellow on red, blinking
  const PngRun run(screen);
  ASSERT_EQ(run.Run({"png", "--blink", "--scale", "2", "screen.bin", "-o", "out.png"}).ExitCode, 0);
  const Bytes file = ReadBytes(run.Folder / "out.png");
  const std::vector<PngChunk> chunks = ReadPngChunks(file);
  ASSERT_FALSE(chunks.empty());
  // The animation comes before the image data, with two frames, looping for ever.
  std::vector<std::string> order;
  for (const PngChunk& chunk : chunks) {
    if (order.empty() || order.back() != chunk.Type) order.push_back(chunk.Type);
  }
  // The one text chunk: Software (a screen has no SAUCE).
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "PLTE", "tEXt", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
  uint32_t sequence = 0;
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type == "acTL") {
      EXPECT_EQ(ReadUint32(chunk.Data, 0), 2u);  // frames
      EXPECT_EQ(ReadUint32(chunk.Data, 4), 0u);  // plays: for ever
    }
    if (chunk.Type == "fcTL" || chunk.Type == "fdAT") {
      EXPECT_EQ(ReadUint32(chunk.Data, 0), sequence++);
    }
    if (chunk.Type == "fcTL") {
      ASSERT_EQ(chunk.Data.size(), 26u);
      EXPECT_EQ(ReadUint32(chunk.Data, 4), 1280u);
      EXPECT_EQ(ReadUint32(chunk.Data, 8), 800u);
      // 16 of the display's 70 frames a second, about 229 ms.
      EXPECT_EQ(ReadUint16(chunk.Data, 20), 16);
      EXPECT_EQ(ReadUint16(chunk.Data, 22), 70);
    }
  }
  // A viewer without animation shows the first frame: the visible phase.
  const Picture still = DecodePng(file);
  const Picture shown = DecodePng(ExtractApngFrame(chunks, 0));
  const Picture hidden = DecodePng(ExtractApngFrame(chunks, 1));
  ASSERT_EQ(shown.Error, "");
  ASSERT_EQ(hidden.Error, "");
  ASSERT_EQ(shown.Width, 1280);
  ASSERT_EQ(hidden.Width, 1280);
  EXPECT_EQ(still.Pixels, shown.Pixels);
  EXPECT_EQ(CountCellPixels(shown, 0, 0, 16, 32, kYellow), 16 * 32);
  EXPECT_EQ(CountCellPixels(hidden, 0, 0, 16, 32, kBlack), 16 * 32);
  EXPECT_EQ(CountCellPixels(hidden, 1, 0, 16, 32, kYellow), 16 * 32);
  EXPECT_EQ(CountCellPixels(hidden, 2, 0, 16, 32, PaletteColour(4)), 16 * 32);
  // Everything that does not blink is the same in both frames.
  int differences = 0;
  for (int y = 32; y < 800; ++y) {
    for (int x = 0; x < 1280; ++x) differences += shown.At(x, y) == hidden.At(x, y) ? 0 : 1;
  }
  EXPECT_EQ(differences, 0);
}

TEST(ScrtoolPng, MonochromeAdapterLooks) {
  struct Case {
    uint8_t attribute;
    uint8_t code;
    Rgb glyph;       // the colour of the cell's lit pixels (all of them for 0xDB)
    Rgb background;  // the colour of a space's pixels above the bottom row
    Rgb bottomRow;   // a space's bottom row: the underline
    const char* what;
  };
  const Case cases[] = {
      {0x07, 0xDB, kGrey, kBlack, kBlack, "normal"},
      {0x0F, 0xDB, kWhite, kBlack, kBlack, "bright"},
      {0x01, 0xDB, kGrey, kBlack, kGrey, "underlined"},
      {0x09, 0xDB, kWhite, kBlack, kWhite, "bright underlined"},
      {0x70, 0xDB, kBlack, kGrey, kGrey, "reverse"},
      {0x78, 0xDB, kBlack, kGrey, kGrey, "reverse: the bright bit leaves the letters black"},
      {0x00, 0xDB, kBlack, kBlack, kBlack, "invisible"},
      {0x08, 0xDB, kBlack, kBlack, kBlack, "invisible, bright"},
      {0x17, 0xDB, kGrey, kBlack, kBlack, "backgrounds 1-6 ignored"},
      {0x10, 0xDB, kGrey, kBlack, kBlack, "foreground 0 on background 1: normal"},
      {0x87, 0xDB, kGrey, kBlack, kBlack, "blinking, in its visible phase"},
  };
  Bytes screen = BlankScreen();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetCell(screen, static_cast<int>(i) * 2, 0, cases[i].code, cases[i].attribute);
    SetCell(screen, static_cast<int>(i) * 2, 1, ' ', cases[i].attribute);
  }
  // A raw screen keeps its attributes; the adapter draws them.
  const Picture picture = PngRun(screen).Draw({"--mono"});
  ASSERT_EQ(picture.Width, 720);
  ASSERT_EQ(picture.Height, 350);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const int column = static_cast<int>(i) * 2;
    EXPECT_EQ(CountCellPixels(picture, column, 0, 9, 13, c.glyph), 9 * 13);
    EXPECT_EQ(CountCellPixels(picture, column, 1, 9, 14, c.background), 9 * 13 + (c.background == c.bottomRow ? 9 : 0));
    for (int x = column * 9; x < column * 9 + 9; ++x) EXPECT_EQ(picture.At(x, 27), c.bottomRow);
  }
}

TEST(ScrtoolPng, MonochromeFoldsCompressedImages) {
  // The block's bright white on blue folds to bright on black.
  TempFolder folder;
  WriteText(folder / "notice.screen", ReadText(FixturePath("notice.screen")));
  ASSERT_EQ(RunProgram(ScrtoolPath(), {"encode", folder / "notice.screen", "-o", folder / "notice.blk"}).ExitCode, 0);
  ASSERT_EQ(RunProgram(ScrtoolPath(), {"png", "--mono", folder / "notice.blk", "-o", folder / "out.png"}).ExitCode, 0);
  const Picture picture = DecodePng(ReadBytes(folder / "out.png"));
  // Cell (3, 2) is ┌ in 1F: bright lines on black, nothing blue.
  EXPECT_GT(CountCellPixels(picture, 3, 2, 9, 14, kWhite), 0);
  EXPECT_EQ(CountCellPixels(picture, 3, 2, 9, 14, kWhite) + CountCellPixels(picture, 3, 2, 9, 14, kBlack), 9 * 14);
}

TEST(ScrtoolPng, ExitCodesAndMessages) {
  const PngRun run(BlankScreen());
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string stderrStart;
  };
  const Case cases[] = {
      {{"png", "--help"}, 0, ""},
      {{"png", "screen.bin", "-o", "out.png"}, 0, ""},
      {{"png", "screen.bin"}, 2, "scrtool: missing -o OUT"},
      {{"png", "-o", "out.png"}, 2, "scrtool: no file given"},
      {{"png", "--font", "ega", "screen.bin", "-o", "out.png"}, 2, "scrtool: --font needs vga8 or vga9"},
      {{"png", "--font"}, 2, "scrtool: --font needs vga8 or vga9"},
      {{"png", "--scale", "0", "screen.bin", "-o", "out.png"}, 2, "scrtool: --scale needs a whole number from 1 to 8"},
      {{"png", "--scale", "9", "screen.bin", "-o", "out.png"}, 2, "scrtool: --scale needs a whole number"},
      {{"png", "--scale", "2x", "screen.bin", "-o", "out.png"}, 2, "scrtool: --scale needs a whole number"},
      {{"png", "--scale=", "screen.bin", "-o", "out.png"}, 2, "scrtool: --scale needs a whole number"},
      {{"png", "--mono", "--font", "vga9", "screen.bin", "-o", "out.png"}, 2,
       "scrtool: --mono draws with the monochrome adapter's font; no --font"},
      {{"png", "--depth", "16", "screen.bin", "-o", "out.png"}, 2, "scrtool: unknown option '--depth'"},
      {{"png", "missing.scr", "-o", "out.png"}, 1, "scrtool: missing.scr: cannot open"},
      {{"png", "screen.bin", "-o", "no/such/folder/out.png"}, 1,
       "scrtool: no/such/folder/out.png: cannot create: No such file or directory"},
      {{"decode", "--blink", "screen.bin", "-o", "out.png"}, 2, "scrtool: unknown option '--blink'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowScrtoolCommand(c.arguments));
    std::remove((run.Folder / "out.png").c_str());
    ExpectRun(run.Run(c.arguments), c.exitCode, c.stderrStart);
    if (c.exitCode != 0) {
      EXPECT_FALSE(FileExists(run.Folder / "out.png"));
    }
  }
  // The help names the command, and a PNG to standard output works when it is not a terminal.
  EXPECT_NE(RunProgram(ScrtoolPath(), {"--help"}).Out.find("scrtool png "), std::string::npos);
  const RunResult piped = run.Run({"png", "screen.bin", "-o", "-"});
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(DecodePng(Bytes(piped.Out.begin(), piped.Out.end())).Width, 640);
}

TEST(ScrtoolPng, RefusesToWriteToATerminal) {
  const PngRun run(BlankScreen());
  const PseudoTerminal pty;
  ASSERT_GE(pty.Terminal, 0);
  ExpectRun(run.Run({"png", "screen.bin", "-o", "-"}, pty.Terminal), 2,
            "scrtool: refusing to write an image to a terminal");
}

}  // namespace

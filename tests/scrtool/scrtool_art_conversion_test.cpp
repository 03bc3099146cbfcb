// scrtool's conversions of art, run as a user runs them: screens through
// ansi --cp437 and back through encode --ansi, iCE, the messages and
// warnings, and encode of BinaryText and XBin with what it warns of and
// refuses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pcscreen/cell_store.h"
#include "tests/art/art_test_util.h"
#include "tests/authoring/authoring_test_util.h"

namespace {

using namespace art_test;
using namespace authoring_test;

// The end-of-file byte and a SAUCE record of `dataType` and `fileType` with `flags`.
std::string BinarySauce(uint8_t dataType, uint8_t fileType, uint8_t flags = 0) {
  // The 0x1A ends the art and the record follows it. For data type 5 (BinaryText) the file type is
  // half the width in columns, so 20 states 40 columns and 40 states 80. Fields not named here
  // keep MakeSauce's defaults.
  return "\x1a" + art_test::MakeSauce({.DataType = dataType, .FileType = fileType, .Flags = flags});
}

// A folder for scrtool runs.
struct ArtRun {
  // The tests write their inputs here and name them to scrtool by bare file name, which works
  // because Run passes this folder's path along with the arguments.
  TempFolder Folder;

  // With the default of -1 standard output comes back in the result's Out; the terminal test
  // passes a descriptor of its own instead.
  RunResult Run(const std::vector<std::string>& arguments, int stdoutFd = -1) const {
    return RunScrtoolIn(Folder.Path, arguments, stdoutFd);
  }
};

// Takes one screen to an image by two routes, through code page 437 art and straight from the raw
// cells, and asks for the same bytes. A cell changed on the way through the art would show as a
// difference between the two files.
TEST(ScrtoolAnsiArt, RoundTripThroughCp437) {
  ArtRun run;
  // The fixed seed makes the generator give the same numbers from run to run, so a failure can be
  // repeated; the traced i tells which of the five screens it was.
  std::mt19937 random(25);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Bytes screen = MakeRandomScreen(random, 8);
    WriteBytes(run.Folder / "raw.bin", screen.data(), screen.size());
    const RunResult art = run.Run({"ansi", "--cp437", "raw.bin"});
    ASSERT_EQ(art.ExitCode, 0) << art.Err;
    WriteText(run.Folder / "art.ans", art.Out);
    // The first element spells out its type because the loop's list type is deduced from it; the
    // plain braces after it could not be deduced alone.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--rotated"}, {"--block", "5,3,40,10"}}) {
      std::vector<std::string> fromArt = {"encode", "--ansi", "art.ans", "-o", "art.img"};
      std::vector<std::string> fromRaw = {"encode", "--raw", "raw.bin", "-o", "raw.img"};
      // Both commands get the same options, so that the two images differ in nothing but where
      // their cells came from.
      fromArt.insert(fromArt.end(), options.begin(), options.end());
      fromRaw.insert(fromRaw.end(), options.begin(), options.end());
      const RunResult encoded = run.Run(fromArt);
      ASSERT_EQ(encoded.ExitCode, 0) << encoded.Err;
      // The art is of a screen, 80 columns by 25 rows, so nothing has to be cut and no warning may
      // appear.
      EXPECT_EQ(encoded.Err, "");
      ASSERT_EQ(run.Run(fromRaw).ExitCode, 0);
      EXPECT_EQ(ReadBytes(run.Folder / "art.img"), ReadBytes(run.Folder / "raw.img"));
    }
  }
}

TEST(ScrtoolAnsiArt, MessagesAndWarnings) {
  ArtRun run;
  std::string tall;
  // Thirty lines end in CR LF, and the last line end opens no further row: the messages below
  // expect 30 rows, numbered 0 to 29.
  for (int row = 0; row < 30; ++row) tall += "row\r\n";
  WriteText(run.Folder / "tall.ans", tall);
  // At the stated width of 100 the 200 characters fill two rows, so the art is too wide but not
  // too tall, and one warning is due, not two.
  WriteText(run.Folder / "wide.ans", AppendSauce(std::string(200, 'w'), {.Width = 100}));
  // The file name itself holds an escape sequence. Its case expects empty standard error, so a
  // plain success must not echo the name.
  WriteText(run.Folder / "\x1b[31m.ans", "A");
  // A and B take a 24-bit colour and D one of the 256, which makes the 3 cells of the warning; C
  // follows a reset and is not counted. The second row is plain, so the case that takes row 1
  // alone expects no word about colours.
  WriteText(run.Folder / "rgb.ans", "\x1b[38;2;1;2;3mAB\x1b[0mC\x1b[48;5;100mD\x1b[0m\r\nplain\r\n");
  const Bytes screen = ComposeWithLibrary({});
  WriteBytes(run.Folder / "raw.bin", screen.data(), screen.size());
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string stderrText;  // all of standard error
  };
  // Status 0 goes with success, warned or not, 1 with a file or row that cannot be had, 2 with a
  // refused command line, which also points to --help. Rows count from 0: --from-row 10 of 30 rows
  // leaves 20, rows 10 to 29, while 30 is already past the end. In --rows 10,5 the second number
  // is a count, giving rows 10 to 14.
  const Case cases[] = {
      {{"encode", "--ansi", "tall.ans", "-o", "out.scr"}, 0,
       "scrtool: tall.ans: warning: the art is 30 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 from row "
       "N\n"},
      {{"encode", "--ansi", "tall.ans", "--from-row", "10", "-o", "out.scr"}, 0,
       "scrtool: tall.ans: warning: the art is 30 rows tall; rows 10 to 29 are taken, and --from-row N takes the 25 from row "
       "N\n"},
      {{"encode", "--ansi", "tall.ans", "--from-row", "30", "-o", "out.scr"}, 1,
       "scrtool: tall.ans: --from-row 30 is past the art, which is 30 rows tall\n"},
      {{"encode", "--ansi", "wide.ans", "-o", "out.scr"}, 0,
       "scrtool: wide.ans: warning: the art is 100 columns wide; columns past 80 are cut\n"},
      {{"encode", "--ansi", "\x1b[31m.ans", "-o", "out.scr"}, 0, ""},
      // Colours past the 16 become the nearest of them, named once with the count of cells.
      {{"encode", "rgb.ans", "-o", "out.scr"}, 0,
       "scrtool: rgb.ans: warning: a screen image holds the 16 colours only: 3 cells of 24-bit or 256 colours take the "
       "nearest of them\n"},
      {{"decode", "rgb.ans", "--rows", "1,1", "-o", "out.scr"}, 0,
       "scrtool: rgb.ans: warning: the art is 2 rows tall; rows 1 to 1 are taken, and --from-row N takes the 25 from row "
       "N\n"},
      {{"encode", "--ansi", "missing.ans", "-o", "out.scr"}, 1, "scrtool: missing.ans: cannot open: No such file or directory\n"},
      {{"encode", "--ansi", "--raw", "tall.ans", "-o", "out.scr"}, 2,
       "scrtool: --raw, --ansi, --bin and --xbin exclude each other; try 'scrtool encode --help'\n"},
      {{"encode", "--block", "0,0,1,1", "tall.ans", "-o", "out.scr"}, 2,
       "scrtool: --block and --rotated need --raw, --ansi, --bin or --xbin; try 'scrtool encode --help'\n"},
      {{"ansi", "--cp437", "--depth", "16", "raw.bin"}, 2,
       "scrtool: --cp437 and --depth exclude each other; try 'scrtool ansi --help'\n"},
      {{"decode", "--raw", "tall.ans", "-o", "out.scr"}, 2,
       "scrtool: unknown option '--raw'; try 'scrtool decode --help'\n"},
      // decode takes art as encode does, with the same warnings.
      {{"decode", "--ansi", "tall.ans", "-o", "out.scr"}, 0,
       "scrtool: tall.ans: warning: the art is 30 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 from row "
       "N\n"},
      {{"decode", "tall.ans", "--rows", "10,5", "-o", "out.scr"}, 0,
       "scrtool: tall.ans: warning: the art is 30 rows tall; rows 10 to 14 are taken, and --from-row N takes the 25 from row "
       "N\n"},
      {{"decode", "tall.ans", "--rows", "10,26", "-o", "out.scr"}, 2,
       "scrtool: --rows 10,26: a screen image holds 25 rows; try 'scrtool decode --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowScrtoolCommand(c.arguments));
    const RunResult result = run.Run(c.arguments);
    EXPECT_EQ(result.ExitCode, c.exitCode);
    // The whole text is compared, so a warning too many, or one given twice, fails as surely as a
    // missing one.
    EXPECT_EQ(result.Err, c.stderrText);
  }
  // The art was cut, not refused: the first 25 rows are in the image.
  ASSERT_EQ(run.Run({"encode", "--ansi", "tall.ans", "-o", "tall.scr"}).ExitCode, 0);
  // The image is turned back into source text because there the rows can be counted by a plain
  // search.
  ASSERT_EQ(run.Run({"source", "tall.scr", "-o", "tall.screen"}).ExitCode, 0);
  const std::string source = ReadText(run.Folder / "tall.screen");
  size_t rowCount = 0;
  // The search goes on one character past each match, so no row is counted twice and the loop ends
  // at npos. Thirty here would mean the art was not cut.
  for (size_t at = source.find("|row "); at != std::string::npos; at = source.find("|row ", at + 1)) ++rowCount;
  EXPECT_EQ(rowCount, 25u);
}

// Follows one cell with attribute bit 7 set through the terminal output, the art for editors and
// back into an image, with and without --ice.
TEST(ScrtoolAnsiArt, IceColours) {
  ArtRun run;
  Bytes screen = ComposeWithLibrary({});
  // A character above ASCII, so that the check of the art below can see it come out as this single
  // byte.
  screen[0] = 0xDB;
  screen[1] = 0x9E;  // yellow on bright blue in iCE colours, blinking otherwise
  WriteBytes(run.Folder / "raw.bin", screen.data(), screen.size());
  const RunResult ice = run.Run({"ansi", "--depth", "16", "--ice", "raw.bin"});
  ASSERT_EQ(ice.ExitCode, 0) << ice.Err;
  // In 0x9E the low four bits, 14, are yellow (93). With --ice the high four, 9, are bright blue
  // (104), and no SGR 5 is sent.
  EXPECT_EQ(ice.Out.substr(0, 11), "\x1b[0;93;104m");
  // In xterm's colour cube 227 is 16 + 36*5 + 6*5 + 1, a yellow, and 63 is 16 + 36*1 + 6*1 + 5, a
  // light blue.
  const RunResult ice256 = run.Run({"ansi", "--depth", "256", "--ice", "raw.bin"});
  // At 256 colours the reset goes apart, so the colours lead their SGR.
  EXPECT_EQ(ice256.Out.substr(0, 22), "\x1b[m\x1b[38;5;227;48;5;63m");
  const RunResult blinking = run.Run({"ansi", "--depth", "16", "raw.bin"});
  // Without --ice the same attribute splits differently: bits 4 to 6 give plain blue (44), and bit
  // 7 becomes SGR 5, blinking.
  EXPECT_EQ(blinking.Out.substr(0, 12), "\x1b[0;93;44;5m");
  // For the editors: SGR 5 as ever, and SAUCE's flag that makes it the bright background.
  const RunResult art = run.Run({"ansi", "--cp437", "--ice", "raw.bin"});
  ASSERT_EQ(art.ExitCode, 0) << art.Err;
  // The index below counts back 128 bytes from the end, so a shorter output has to stop the test
  // here.
  ASSERT_GT(art.Out.size(), 128u);
  // The SAUCE record is the last 128 bytes, and its flags byte is at offset 105; bit 0 of it means
  // iCE colours.
  EXPECT_EQ(art.Out[art.Out.size() - 128 + 105], 1);
  // Here 1 makes the foreground 33 bright and 5 stands for bit 7 over the background 44. The
  // character follows as the raw code page 437 byte.
  EXPECT_NE(art.Out.find("\x1b[1;5;33;44m\xdb"), std::string::npos);
  const RunResult plainArt = run.Run({"ansi", "--cp437", "raw.bin"});
  // The same cells without --ice leave the flag clear, so the flag comes from the option and not
  // from bit 7 being in use.
  EXPECT_EQ(plainArt.Out[plainArt.Out.size() - 128 + 105], 0);
  WriteText(run.Folder / "ice.ans", art.Out);
  const RunResult encoded = run.Run({"encode", "--ansi", "ice.ans", "-o", "ice.scr"});
  EXPECT_EQ(encoded.ExitCode, 0);
  EXPECT_EQ(encoded.Err,
            "scrtool: ice.ans: warning: the art uses iCE colours (attribute bit 7 a bright background), which a screen image "
            "cannot carry: the programs show those cells blinking; png --ice and ansi --ice draw them as made\n");
  ASSERT_EQ(run.Run({"encode", "--raw", "raw.bin", "-o", "raw.scr"}).ExitCode, 0);
  // The warning is about how the cells will look; the bytes are untouched. Bit 7 goes into the
  // image just as it does from the raw screen.
  EXPECT_EQ(ReadBytes(run.Folder / "ice.scr"), ReadBytes(run.Folder / "raw.scr"));
  ExpectRun(run.Run({"ansi", "--ice", "--mono", "raw.bin"}), 2, "scrtool: --ice needs colour; no --mono");
}

TEST(ScrtoolAnsiArt, RefusesCp437ToATerminal) {
  ArtRun run;
  const Bytes screen = ComposeWithLibrary({});
  WriteBytes(run.Folder / "raw.bin", screen.data(), screen.size());
  const PseudoTerminal pty;
  // A negative descriptor must end the test here: -1 is Run's default, and the command would then
  // have no terminal to refuse.
  ASSERT_GE(pty.Terminal, 0);
  ExpectRun(run.Run({"ansi", "--cp437", "raw.bin"}, pty.Terminal), 2,
            "scrtool: refusing to write code page 437 bytes to a terminal; redirect to a file; try 'scrtool ansi "
            "--help'\n");
}

// The cells of row `row` of the image at `path`, as scrtool decode gives them.
Bytes DecodeRow(const TempFolder& folder, const std::string& image, int row) {
  // The check is an EXPECT because gtest's ASSERT macros return without a value and so cannot be
  // used in a function that returns Bytes. The output name is fixed, so a later call overwrites
  // the earlier result.
  EXPECT_EQ(RunScrtoolIn(folder.Path, {"decode", image, "-o", "decoded.raw"}).ExitCode, 0);
  const Bytes screen = ReadBytes(folder / "decoded.raw");
  // The row must be from 0 to 24, as nothing checks it here. A row takes two bytes for each of 80
  // columns, so row 2 starts at byte 320.
  const auto first = screen.begin() + row * pcscreen::kRowBytes;
  return Bytes(first, first + pcscreen::kRowBytes);
}

TEST(ScrtoolBinaryArt, EncodeWarnAndRefuse) {
  TempFolder folder;
  // There is no SAUCE record here, and the reader takes 160 columns when neither a record nor
  // --width says otherwise.
  WriteText(folder / "wide.bin", MakeCells(160, 30));
  WriteText(folder / "small.bin", MakeCells(40, 3) + BinarySauce(5, 20));
  WriteText(folder / "ice.bin", MakeCells(80, 25) + BinarySauce(5, 40, 1));
  // The flags are palette (1), font (2) and bright backgrounds in place of blinking (8). The parts
  // must follow in this order: 16 colours of 3 bytes are 48, 256 characters of 16 bytes are 4096,
  // then the cells.
  WriteText(folder / "art.xb", MakeXBinHeader(80, 26, 16, 1 | 2 | 8) + std::string(48, '\0') +
                                   std::string(4096, '\0') + MakeCells(80, 26));
  WriteText(folder / "plain.xb", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells());
  // The same bytes as plain.xb under an ANSI name, to show that the signature inside is what makes
  // --ansi refuse it.
  WriteText(folder / "xbin.ans", MakeXBinHeader(8, 2, 16, 4) + MakeCompressedCells());
  WriteText(folder / "sauce5.ans", MakeCells(80, 1) + BinarySauce(5, 40));
  WriteText(folder / "sauce6.ans", "AB" + BinarySauce(6, 0));
  WriteText(folder / "named.BIN", "AB");
  WriteText(folder / "named.xb", "AB");
  WriteText(folder / "ice.ans", "\x1b[5;41mA" + BinarySauce(1, 1, 1));
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string stderrText;
  };
  // Begins at the colon, so that each case can put its own file name in front.
  const std::string iceWarning =
      ": warning: the art uses iCE colours (attribute bit 7 a bright background), which a screen image cannot carry: "
      "the programs show those cells blinking; png --ice and ansi --ice draw them as made\n";
  // A forced reader is refused with status 1 when the signature or the SAUCE data type says
  // another kind. Where several warnings are due their order counts too: rows, then columns or
  // palette and font, then iCE colours.
  const Case cases[] = {
      {{"encode", "--bin", "wide.bin", "-o", "out.scr"}, 0,
       "scrtool: wide.bin: warning: the art is 30 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: wide.bin: warning: the art is 160 columns wide; columns past 80 are cut\n"},
      {{"encode", "--bin", "wide.bin", "--from-row", "5", "-o", "out.scr"}, 0,
       "scrtool: wide.bin: warning: the art is 30 rows tall; rows 5 to 29 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: wide.bin: warning: the art is 160 columns wide; columns past 80 are cut\n"},
      // SAUCE's width is taken over the option, which is named as not taken.
      {{"encode", "--bin", "small.bin", "--width", "100", "-o", "out.scr"}, 0,
       "scrtool: small.bin: warning: --width 100 not taken: its SAUCE record gives 40 columns\n"},
      {{"encode", "--bin", "ice.bin", "-o", "out.scr"}, 0, "scrtool: ice.bin" + iceWarning},
      {{"encode", "--ansi", "ice.ans", "-o", "out.scr"}, 0, "scrtool: ice.ans" + iceWarning},
      {{"encode", "--xbin", "art.xb", "--from-row=1", "-o", "out.scr"}, 0,
       "scrtool: art.xb: warning: the art is 26 rows tall; rows 1 to 25 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: art.xb: warning: a screen image cannot carry the art's own palette and font; its cells are kept, drawn in the "
       "VGA's\n"
       "scrtool: art.xb" + iceWarning},
      {{"encode", "--xbin", "plain.xb", "--block", "0,0,8,2", "-o", "out.blk"}, 0, ""},
      {{"encode", "--xbin", "plain.xb", "--from-row", "2", "-o", "out.scr"}, 1,
       "scrtool: plain.xb: --from-row 2 is past the art, which is 2 rows tall\n"},
      {{"encode", "--xbin", "small.bin", "-o", "out.scr"}, 1, "scrtool: small.bin: not XBin: no \"XBIN\" signature\n"},
      {{"encode", "--ansi", "xbin.ans", "-o", "out.scr"}, 1,
       "scrtool: xbin.ans: XBin by its signature, not ANSI art; read it with --xbin\n"},
      {{"encode", "--ansi", "sauce5.ans", "-o", "out.scr"}, 1,
       "scrtool: sauce5.ans: BinaryText by its SAUCE record, not ANSI art; read it with --bin\n"},
      {{"encode", "--ansi", "sauce6.ans", "-o", "out.scr"}, 1,
       "scrtool: sauce6.ans: XBin by its SAUCE record, not ANSI art; read it with --xbin\n"},
      {{"encode", "--bin", "plain.xb", "-o", "out.scr"}, 1,
       "scrtool: plain.xb: XBin by its signature, not BinaryText; read it with --xbin\n"},
      {{"encode", "--bin", "ice.ans", "-o", "out.scr"}, 1,
       "scrtool: ice.ans: text by its SAUCE record, not BinaryText; read it with --ansi\n"},
      // A name does not refuse a forced reader: the option wins over it.
      {{"encode", "--ansi", "named.BIN", "-o", "out.scr"}, 0, ""},
      {{"encode", "--ansi", "named.xb", "-o", "out.scr"}, 0, ""},
      // Told by their content, with the same warnings.
      {{"encode", "wide.bin", "-o", "out.scr"}, 0,
       "scrtool: wide.bin: warning: the art is 30 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: wide.bin: warning: the art is 160 columns wide; columns past 80 are cut\n"},
      {{"encode", "art.xb", "--rows", "1,25", "-o", "out.scr"}, 0,
       "scrtool: art.xb: warning: the art is 26 rows tall; rows 1 to 25 are taken, and --from-row N takes the 25 from row N\n"
       "scrtool: art.xb: warning: a screen image cannot carry the art's own palette and font; its cells are kept, drawn in the "
       "VGA's\n"
       "scrtool: art.xb" + iceWarning},
      {{"encode", "--bin", "--xbin", "plain.xb", "-o", "out.scr"}, 2,
       "scrtool: --raw, --ansi, --bin and --xbin exclude each other; try 'scrtool encode --help'\n"},
      {{"encode", "--xbin", "plain.xb", "--width", "80", "-o", "out.scr"}, 2,
       "scrtool: --width is for art without a width of its own; not with --raw or --xbin; try 'scrtool encode --help'\n"},
      {{"encode", "--raw", "plain.xb", "--from-row", "1", "-o", "out.scr"}, 2,
       "scrtool: --from-row is for art; a raw screen has its 25 rows; try 'scrtool encode --help'\n"},
      {{"encode", "--bin", "small.bin", "--width", "0", "-o", "out.scr"}, 2,
       "scrtool: --width needs a number of columns from 1 to 4096; try 'scrtool encode --help'\n"},
      {{"encode", "--bin", "small.bin", "--from-row", "-1", "-o", "out.scr"}, 2,
       "scrtool: --from-row needs a row number from 0 to 999975; try 'scrtool encode --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowScrtoolCommand(c.arguments));
    const RunResult result = RunScrtoolIn(folder.Path, c.arguments);
    EXPECT_EQ(result.ExitCode, c.exitCode);
    EXPECT_EQ(result.Err, c.stderrText);
  }
  // The window's rows are the image's.
  ASSERT_EQ(RunScrtoolIn(folder.Path, {"encode", "--bin", "wide.bin", "--from-row", "5", "-o", "w.scr"}).ExitCode, 0);
  const Bytes top = DecodeRow(folder, "w.scr", 0);
  for (int column = 0; column < 80; ++column) {
    // Image row 0 has to be art row 5, as --from-row asked. The art's rows are 160 cells long, so
    // a wrong row length would also show here.
    EXPECT_EQ(top[column * 2], ArtChar(5, column)) << column;
    EXPECT_EQ(top[column * 2 + 1], ArtAttr(5, column)) << column;
  }
  ASSERT_EQ(RunScrtoolIn(folder.Path, {"encode", "--bin", "small.bin", "-o", "s.scr"}).ExitCode, 0);
  const Bytes small = DecodeRow(folder, "s.scr", 2);
  // Column 39 is the last the art has, and column 40 must be blank. Read at 80 columns the 120
  // cells would end within row 1, leaving row 2 empty, so this also proves that SAUCE's 40 columns
  // were used.
  EXPECT_EQ(small[39 * 2], ArtChar(2, 39));
  EXPECT_EQ(small[40 * 2], ' ');
}

}  // namespace

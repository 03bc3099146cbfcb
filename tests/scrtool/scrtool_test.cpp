// The scrtool program, run as a user runs it: exit codes and messages on a
// table of good and bad arguments, and what each command writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>

#include <algorithm>

#include "art/canvas.h"
#include "authoring/screen_source.h"
#include "tests/authoring/authoring_test_util.h"

namespace {

using namespace authoring_test;
using authoring::ImageCells;

// A folder of inputs for the commands, made once per test.
struct Inputs {
  TempFolder Folder;
  Bytes Block;   // the notice fixture, encoded
  Bytes Screen;  // the shades fixture, encoded
  Bytes Raw;     // the two composed, as a raw screen

  Inputs() {
    WriteText(Folder / "notice.screen", ReadText(FixturePath("notice.screen")));
    WriteText(Folder / "broken.screen", ReadText(FixturePath("broken.screen")));
    EXPECT_EQ(Run({"encode", "notice.screen", "-o", "notice.blk"}).ExitCode, 0);
    WriteText(Folder / "shades.screen", ReadText(FixturePath("shades.screen")));
    EXPECT_EQ(Run({"encode", "shades.screen", "-o", "shades.scr"}).ExitCode, 0);
    Block = ReadBytes(Folder / "notice.blk");
    Screen = ReadBytes(Folder / "shades.scr");
    Raw = ComposeWithLibrary({Screen, Block});
    WriteBytes(Folder / "raw.bin", Raw.data(), Raw.size());
    const Bytes junk(100, 0x11);
    WriteBytes(Folder / "junk.scr", junk.data(), junk.size());
    // A good image with bytes after it, longer than the programs read.
    Bytes longer = Block;
    longer.resize(5000, 0xEE);
    WriteBytes(Folder / "long.blk", longer.data(), longer.size());
  }

  // Runs scrtool in the folder, file arguments relative to it.
  RunResult Run(const std::vector<std::string>& arguments, int stdoutFd = -1) const {
    return RunScrtoolIn(Folder.Path, arguments, stdoutFd);
  }
};

TEST(Scrtool, ExitCodesAndMessages) {
  Inputs inputs;
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string stderrStart;  // the start of the one line on standard error, "" for none
  };
  const Case cases[] = {
      {{}, 2, "scrtool: no command given; try 'scrtool --help'"},
      {{"--help"}, 0, ""},
      {{"bogus"}, 2, "scrtool: unknown command 'bogus'; try 'scrtool --help'"},
      {{"\x1b[31mred"}, 2, "scrtool: unknown command '\\x1B[31mred'"},
      {{"info", "--help"}, 0, ""},
      {{"decode", "--help"}, 0, ""},
      {{"encode", "--help"}, 0, ""},
      {{"source", "--help"}, 0, ""},
      {{"ansi", "--help"}, 0, ""},
      // info
      {{"info", "notice.blk", "shades.scr", "raw.bin", "junk.scr"}, 0, ""},
      {{"info"}, 2, "scrtool: no file given; try 'scrtool info --help'"},
      {{"info", "-o", "x", "notice.blk"}, 2, "scrtool: unknown option '-o'"},
      {{"info", "missing.scr"}, 1, "scrtool: missing.scr: cannot open: No such file or directory"},
      {{"info", "missing.scr", "notice.blk"}, 1, "scrtool: missing.scr: cannot open"},
      // A folder among the files is passed over, as in a pack folder holding a gallery.
      {{"info", ".", "notice.blk"}, 0, "scrtool: .: warning: a folder, not art: skipped"},
      {{"info", "."}, 1, "scrtool: .: cannot read: Is a directory"},
      // decode
      {{"decode", "shades.scr", "notice.blk", "-o", "out.bin"}, 0, ""},
      // bytes after the stream are named, and the screen is made all the same
      {{"decode", "--mono", "long.blk", "-o", "out.bin"}, 0,
       "scrtool: long.blk: warning: 4935 bytes after the cell stream's end at byte 65 are not read"},
      {{"decode", "shades.scr"}, 2, "scrtool: missing -o OUT; try 'scrtool decode --help'"},
      {{"decode", "-o", "out.bin"}, 2, "scrtool: no file given"},
      {{"decode", "shades.scr", "-o"}, 2, "scrtool: -o needs a file name"},
      {{"decode", "shades.scr", "-o", "a", "-o", "b"}, 2, "scrtool: -o given twice"},
      {{"decode", "--depth", "16", "shades.scr", "-o", "a"}, 2, "scrtool: unknown option '--depth'"},
      {{"decode", "junk.scr", "-o", "out.bin"}, 1, "scrtool: junk.scr: not a screen image"},
      {{"decode", "shades.scr", "-o", "no/such/folder/out.bin"}, 1,
       "scrtool: no/such/folder/out.bin: cannot create: No such file or directory"},
      // encode
      {{"encode", "notice.screen", "-o", "out.blk"}, 0, ""},
      {{"encode", "broken.screen", "-o", "out.blk"}, 1, "scrtool: broken.screen:6:4: the row has 2 of the picture's 3 cells"},
      {{"encode", "missing.screen", "-o", "out.blk"}, 1, "scrtool: missing.screen: cannot open"},
      {{"encode", "notice.screen", "shades.screen", "-o", "out.blk"}, 2, "scrtool: one file only, 2 given"},
      {{"encode", "--rotated", "notice.screen", "-o", "out.blk"}, 2,
       "scrtool: --block and --rotated need --raw"},
      {{"encode", "--raw", "raw.bin", "-o", "out.scr"}, 0, ""},
      {{"encode", "--raw", "raw.bin", "--block", "1,2,3,4", "--rotated", "-o", "out.blk"}, 0, ""},
      {{"encode", "--raw", "raw.bin", "--block=0,0,80,25", "-o", "out.blk"}, 0, ""},
      {{"encode", "--raw", "raw.bin", "--block", "70,0,20,1", "-o", "out.blk"}, 2,
       "scrtool: --block 70,0,20,1 does not lie on the 80 x 25 screen"},
      {{"encode", "--raw", "raw.bin", "--block", "1,2,0,4", "-o", "out.blk"}, 2,
       "scrtool: --block 1,2,0,4 does not lie"},
      {{"encode", "--raw", "raw.bin", "--block", "1,2,3", "-o", "out.blk"}, 2,
       "scrtool: --block needs four numbers: LEFT,TOP,WIDTH,HEIGHT"},
      {{"encode", "--raw", "raw.bin", "--block"}, 2, "scrtool: --block needs LEFT,TOP,WIDTH,HEIGHT"},
      {{"encode", "--raw", "junk.scr", "-o", "out.scr"}, 1, "scrtool: junk.scr: a raw screen has 4000 bytes; this file has 100"},
      {{"encode", "--raw", "long.blk", "-o", "out.scr"}, 1, "scrtool: long.blk: a raw screen has 4000 bytes; this file has 5000"},
      // source
      {{"source", "notice.blk", "-o", "out.screen"}, 0, ""},
      {{"source", "raw.bin", "-o", "out.screen"}, 0, ""},
      {{"source", "junk.scr", "-o", "out.screen"}, 1, "scrtool: junk.scr: not a screen image"},
      {{"source", "notice.blk"}, 2, "scrtool: missing -o OUT"},
      // ansi
      {{"ansi", "--depth", "16", "shades.scr", "notice.blk"}, 0, ""},
      {{"ansi", "--mono", "--depth=mono", "shades.scr"}, 0, ""},
      {{"ansi", "--depth", "bogus", "shades.scr"}, 2, "scrtool: --depth needs one of mono, 16, 256, truecolor"},
      {{"ansi", "--depth"}, 2, "scrtool: --depth needs one of mono, 16, 256, truecolor"},
      {{"ansi"}, 2, "scrtool: no file given"},
      {{"ansi", "junk.scr"}, 1, "scrtool: junk.scr: not a screen image"},
      // "--" ends the options, so a file may start with '-'.
      {{"info", "--", "-o"}, 1, "scrtool: -o: cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowScrtoolCommand(c.arguments));
    std::remove((inputs.Folder / "out.bin").c_str());
    std::remove((inputs.Folder / "out.blk").c_str());
    ExpectRun(inputs.Run(c.arguments), c.exitCode, c.stderrStart);
    if (c.exitCode != 0) {
      // A failed command writes no output file.
      EXPECT_FALSE(FileExists(inputs.Folder / "out.bin"));
      EXPECT_FALSE(FileExists(inputs.Folder / "out.blk"));
    }
  }
}

TEST(Scrtool, RefusesSourcesTooLargeToUse) {
  Inputs inputs;
  // A source file past the 1 MiB limit is not read.
  WriteText(inputs.Folder / "huge.screen", std::string(2 * 1024 * 1024, '#'));
  RunResult result = inputs.Run({"encode", "huge.screen", "-o", "out.blk"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Err, "scrtool: huge.screen: longer than 1048576 bytes\n");

  // A full screen of nearly all different cells encodes to more than the
  // programs read of an image.
  std::mt19937 random(31);
  ImageCells cells = MakeCells(false, false);
  FillRandom(cells, random, 1);
  char text[authoring::kSourceTextCapacity];
  const size_t length = authoring::WriteScreenSource(cells, nullptr, text, sizeof text);
  ASSERT_GT(Encode(cells).size(), authoring::kMaxImageBytes);
  WriteBytes(inputs.Folder / "dense.screen", text, length);
  result = inputs.Run({"encode", "dense.screen", "-o", "out.blk"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Err, "scrtool: dense.screen: the image takes " + std::to_string(Encode(cells).size()) +
                            " bytes, more than the 4010 that the programs read\n");
  EXPECT_FALSE(FileExists(inputs.Folder / "out.blk"));
}

// A file one byte over the loader's limit (a sparse file), through every
// command that reads one: refused naming the limit and the file's size, exit
// 1, nothing written. Before, info called it "unknown" with exit 0 and png
// and html "not a screen image", even with --rows.
TEST(Scrtool, FileOverTheReadLimitIsRefusedByEveryCommand) {
  Inputs inputs;
  const std::string big = inputs.Folder / "big.ans";
  WriteText(big, "x");
  ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(art::kMaxArtFileBytes) + 1), 0);
  const std::string message = "scrtool: big.ans: " + std::to_string(art::kMaxArtFileBytes + 1) +
                              " bytes, more than the " + std::to_string(art::kMaxArtFileBytes) +
                              " bytes (32 MiB) a file may have\n";
  const std::vector<std::vector<std::string>> commands = {
      {"info", "big.ans"},
      {"info", "--json", "big.ans"},
      {"decode", "big.ans", "-o", "out.scr"},
      {"encode", "big.ans", "-o", "out.scr"},
      {"source", "big.ans", "-o", "out.screen"},
      {"ansi", "big.ans"},
      {"png", "big.ans", "-o", "out.png"},
      {"png", "--rows", "0,25", "big.ans", "-o", "out.png"},
      {"png", "--each", "big.ans", "-d", "."},
      {"html", "big.ans", "-o", "out.html"},
      {"html", "--each", "big.ans", "-d", "gallery"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(ShowScrtoolCommand(command));
    const RunResult result = inputs.Run(command);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, message);
    for (const char* output : {"out.scr", "out.screen", "out.png", "big.png", "out.html", "gallery/big.html"}) {
      EXPECT_FALSE(FileExists(inputs.Folder / output)) << output;
    }
  }
  const RunResult json = inputs.Run({"info", "--json", "big.ans"});
  EXPECT_EQ(json.Out.substr(0, 37), "{\"file\": \"big.ans\", \"kind\": \"unknown\"");
}

TEST(Scrtool, HelpNamesEveryCommand) {
  Inputs inputs;
  const std::string help = inputs.Run({"--help"}).Out;
  for (const char* command : {"info", "decode", "encode", "source", "ansi"}) {
    EXPECT_NE(help.find(std::string("scrtool ") + command + " "), std::string::npos) << command;
    const RunResult result = inputs.Run({command, "--help"});
    EXPECT_EQ(result.Out.substr(0, 15 + std::strlen(command)), std::string("Usage: scrtool ") + command);
  }
}

// Every option a command takes is in its help, at the start of a line, and
// every way to call it is in the top-level help too.
TEST(Scrtool, HelpDocumentsEveryOptionAndForm) {
  Inputs inputs;
  struct Case {
    const char* command;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"info", {}},
      {"decode", {"--mono", "-o OUT"}},
      {"encode",
       {"--raw", "--ansi", "--bin", "--xbin", "--width COLUMNS", "--from-row N", "--block L,T,W,H", "--rotated",
        "-o OUT"}},
      {"source", {"-o OUT"}},
      {"ansi", {"--mono", "--depth DEPTH", "--cp437", "--ice"}},
      {"png", {"--mono", "--font FONT", "--scale N", "--blink", "--ice", "-o OUT", "--each", "-d DIR"}},
  };
  const std::string toolHelp = inputs.Run({"--help"}).Out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult result = inputs.Run({c.command, "--help"});
    ASSERT_EQ(result.ExitCode, 0);
    for (const std::string& option : c.options) {
      // Its text follows on the line or, for a long name, on the next.
      const bool isListed = result.Out.find("\n  " + option + " ") != std::string::npos ||
                            result.Out.find("\n  " + option + "\n") != std::string::npos;
      EXPECT_TRUE(isListed) << option;
    }
    // The usage lines, up to the first blank line, each name a form the top-level help shows.
    size_t forms = 0;
    for (size_t at = 0; at < result.Out.size() && result.Out[at] != '\n'; ++forms) {
      const size_t end = result.Out.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      const std::string synopsis = result.Out.substr(at + 7, end - at - 7);  // after "Usage: " or its indent
      EXPECT_NE(toolHelp.find("  " + synopsis), std::string::npos) << synopsis;
      at = end + 1;
    }
    EXPECT_GE(forms, 1u);
  }
}

// A damaged stream is named on standard error with where it ends, and the
// result stays what the programs make of the file.
TEST(Scrtool, NamesDamagedStreams) {
  Inputs inputs;
  // The notice block is 12 x 4: 48 character cells, then 48 attribute cells.
  const Bytes& block = inputs.Block;
  const Bytes header(block.begin(), block.begin() + 8);
  Bytes noCells = header;  // the stream ends before its first cell
  Bytes charactersOnly = header;
  for (int i = 0; i < 48; ++i) charactersOnly.push_back('A');  // the attribute plane gets nothing
  Bytes halfRun = charactersOnly;
  halfRun.push_back(0x00);  // a run cut after its escape byte
  Bytes extra = charactersOnly;
  extra.insert(extra.end(), {0x00, 0x30, 0x07, 0xEE, 0xEE, 0xEE});  // a run of 48, then three bytes
  struct Case {
    const char* name;
    Bytes bytes;
    std::string warning;  // "" for none
  };
  const Case cases[] = {
      {"whole.blk", block, ""},
      {"nocells.blk", noCells,
       "scrtool: nocells.blk: warning: the cell stream ends at byte 8, before its last cell: the character plane has 0 of its "
       "48 cells\n"},
      {"chars.blk", charactersOnly,
       "scrtool: chars.blk: warning: the cell stream ends at byte 56, before its last cell: the attribute plane has 0 of its "
       "48 cells\n"},
      {"halfrun.blk", halfRun,
       "scrtool: halfrun.blk: warning: the cell stream ends at byte 57, before its last cell: the attribute plane has 0 of "
       "its 48 cells\n"},
      {"extra.blk", extra, "scrtool: extra.blk: warning: 3 bytes after the cell stream's end at byte 59 are not read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(inputs.Folder / c.name, c.bytes.data(), c.bytes.size());
    const RunResult info = inputs.Run({"info", c.name});
    EXPECT_EQ(info.ExitCode, 0);
    EXPECT_EQ(info.Err, c.warning);
    const RunResult decode = inputs.Run({"decode", c.name, "-o", "out.bin"});
    EXPECT_EQ(decode.ExitCode, 0);
    EXPECT_EQ(decode.Err, c.warning);
    EXPECT_EQ(ReadBytes(inputs.Folder / "out.bin"), ComposeWithLibrary({c.bytes}));
  }
}

TEST(Scrtool, InfoLines) {
  Inputs inputs;
  const RunResult result = inputs.Run({"info", "notice.blk", "shades.scr", "raw.bin", "junk.scr", "long.blk"});
  EXPECT_EQ(result.Out, "notice.blk: compressed block, plain, 12 x 4 at column 3, row 2, " +
                            std::to_string(inputs.Block.size()) +
                            " bytes\n"
                            "shades.scr: compressed screen, rotated, " +
                            std::to_string(inputs.Screen.size()) +
                            " bytes\n"
                            "raw.bin: binary screen, 4000 bytes\n"
                            "junk.scr: unknown, 100 bytes\n"
                            "long.blk: compressed block, plain, 12 x 4 at column 3, row 2, 5000 bytes\n");
}

TEST(Scrtool, DecodeComposesAsTheProgramsDo) {
  Inputs inputs;
  ASSERT_EQ(inputs.Run({"decode", "shades.scr", "notice.blk", "-o", "both.bin"}).ExitCode, 0);
  EXPECT_EQ(ReadBytes(inputs.Folder / "both.bin"), inputs.Raw);
  ASSERT_EQ(inputs.Run({"decode", "--mono", "shades.scr", "long.blk", "-o", "mono.bin"}).ExitCode, 0);
  Bytes longer = inputs.Block;
  longer.resize(4010, 0xEE);  // as the programs read the file
  EXPECT_EQ(ReadBytes(inputs.Folder / "mono.bin"), ComposeWithLibrary({inputs.Screen, longer}, true));
  // Standard output, when it is not a terminal.
  const RunResult piped = inputs.Run({"decode", "raw.bin", "-o", "-"});
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(Bytes(piped.Out.begin(), piped.Out.end()), inputs.Raw);
}

TEST(Scrtool, RefusesToWriteAnImageToATerminal) {
  Inputs inputs;
  const PseudoTerminal pty;
  ASSERT_GE(pty.Terminal, 0);
  const int terminal = pty.Terminal;
  for (const char* command : {"decode", "encode"}) {
    SCOPED_TRACE(command);
    const std::string input = std::string(command) == "decode" ? "notice.blk" : "notice.screen";
    const RunResult result = inputs.Run({command, input, "-o", "-"}, terminal);
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_NE(result.Err.find("refusing to write an image to a terminal"), std::string::npos);
  }
  // A text source is safe to show.
  EXPECT_EQ(inputs.Run({"source", "notice.blk", "-o", "-"}, terminal).ExitCode, 0);
  // A web page is markup by the hundred kilobytes: only when asked for with -o -.
  const RunResult page = inputs.Run({"html", "notice.blk"}, terminal);
  EXPECT_EQ(page.ExitCode, 2);
  EXPECT_NE(page.Err.find("refusing to write a web page to a terminal; give -o PAGE"), std::string::npos) << page.Err;
  const RunResult piped = inputs.Run({"html", "notice.blk"});
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_NE(piped.Out.find("<html"), std::string::npos);
}

// A folder among the files of a batch (the gallery of an earlier run, in a
// pack's folder) is passed over with a warning naming it, and the batch goes
// on with the rest, so that the same command can run again.
TEST(Scrtool, BatchesSkipFoldersWithANote) {
  Inputs inputs;
  ASSERT_EQ(mkdir((inputs.Folder / "gallery").c_str(), 0755), 0);
  const std::string note = "scrtool: gallery: warning: a folder, not art: skipped\n";
  const std::vector<std::vector<std::string>> batches = {
      {"info", "notice.blk", "gallery", "shades.scr"},
      {"png", "--each", "notice.blk", "gallery", "shades.scr", "-d", "gallery"},
      {"html", "--each", "notice.blk", "gallery", "shades.scr", "-d", "gallery"},
  };
  for (const std::vector<std::string>& batch : batches) {
    SCOPED_TRACE(batch[0] + " " + batch[1]);
    for (int pass = 1; pass <= 2; ++pass) {
      const RunResult result = inputs.Run(batch);
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
      EXPECT_EQ(result.Err, note);
    }
  }
  EXPECT_TRUE(FileExists(inputs.Folder / "gallery/notice.png"));
  EXPECT_TRUE(FileExists(inputs.Folder / "gallery/shades.html"));
  EXPECT_FALSE(FileExists(inputs.Folder / "gallery/gallery.png"));
  // Folders named alone are what the user asked for: refused as before.
  const RunResult none = inputs.Run({"png", "--each", "gallery", "-d", "out"});
  EXPECT_EQ(none.ExitCode, 1);
  EXPECT_NE(none.Err.find("gallery: cannot read: Is a directory"), std::string::npos) << none.Err;
  EXPECT_EQ(inputs.Run({"png", "gallery", "-o", "x.png"}).ExitCode, 1);
}

// samples copies the samples found beside the program (here the build's
// DIR/samples beside DIR/bin), again without harm, and keeps a user's file.
TEST(Scrtool, SamplesCopiesTheSamplesBesideTheProgram) {
  TempFolder folder;
  const RunResult first = RunScrtoolIn(folder.Path, {"samples", "mine"});
  ASSERT_EQ(first.ExitCode, 0) << first.Err;
  const std::string program = ScrtoolPath();
  const std::string samples = program.substr(0, program.rfind('/')) + "/../samples";
  for (const char* name : {"badge.blk", "composed.scr", "notice.blk", "palette.scr", "sunset.scr"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(folder / ("mine/" + std::string(name))), ReadBytes(samples + "/" + name));
  }
  const RunResult again = RunScrtoolIn(folder.Path, {"samples", "mine"});
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_EQ(again.Err, "");
  WriteText(folder / "mine/sunset.scr", "my own sunset");
  const RunResult kept = RunScrtoolIn(folder.Path, {"samples", "mine"});
  EXPECT_EQ(kept.ExitCode, 1);
  EXPECT_NE(kept.Err.find("mine/sunset.scr: is there already and is not the sample; left as it is"),
            std::string::npos) << kept.Err;
  EXPECT_EQ(ReadText(folder / "mine/sunset.scr"), "my own sunset");
  EXPECT_EQ(RunScrtoolIn(folder.Path, {"samples"}).ExitCode, 2);
}

TEST(Scrtool, SourceThenEncodeGivesTheSameBytes) {
  Inputs inputs;
  for (const char* image : {"notice.blk", "shades.scr", "out.blk"}) {
    SCOPED_TRACE(image);
    if (std::string(image) == "out.blk") {
      ASSERT_EQ(inputs.Run({"encode", "--raw", "raw.bin", "--block", "30,10,40,12", "--rotated", "-o", "out.blk"}).ExitCode,
                0);
    }
    ASSERT_EQ(inputs.Run({"source", image, "-o", "again.screen"}).ExitCode, 0);
    ASSERT_EQ(inputs.Run({"encode", "again.screen", "-o", "again.img"}).ExitCode, 0);
    EXPECT_EQ(ReadBytes(inputs.Folder / "again.img"), ReadBytes(inputs.Folder / image));
  }
}

TEST(Scrtool, SourceOfAnotherFormSaysWhatItDoesNotKeep) {
  Inputs inputs;
  ASSERT_EQ(inputs.Run({"source", "long.blk", "-o", "long.screen"}).ExitCode, 0);
  const std::string source = ReadText(inputs.Folder / "long.screen");
  EXPECT_EQ(source.substr(0, source.find("block plain")),
            "# Only the first 4010 bytes of the file were read, as the programs read it.\n"
            "# The image was not in the shortest form; encoding this source gives " +
                std::to_string(inputs.Block.size()) + " bytes.\n");
  ASSERT_EQ(inputs.Run({"encode", "long.screen", "-o", "short.blk"}).ExitCode, 0);
  EXPECT_EQ(ReadBytes(inputs.Folder / "short.blk"), inputs.Block);

  ASSERT_EQ(inputs.Run({"source", "raw.bin", "-o", "raw.screen"}).ExitCode, 0);
  const std::string raw = ReadText(inputs.Folder / "raw.screen");
  EXPECT_EQ(raw.substr(0, raw.find("\n\n")),
            "# From a binary screen, written as a plain full screen.\nscreen plain");
}

TEST(Scrtool, AnsiShowsTheComposedScreen) {
  Inputs inputs;
  const RunResult result = inputs.Run({"ansi", "--depth", "mono", "shades.scr", "notice.blk"});
  ASSERT_EQ(result.ExitCode, 0);
  // 25 rows, each ended by a reset and a line break, and no more.
  size_t rows = 0;
  for (size_t at = result.Out.find("\x1b[0m\n"); at != std::string::npos; at = result.Out.find("\x1b[0m\n", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 25u);
  EXPECT_EQ(result.Out.substr(result.Out.size() - 5), "\x1b[0m\n");
  // The picture ends so at every depth and with iCE colours too, since scrtool adds nothing after it.
  for (const char* depth : {"mono", "16", "256", "truecolor"}) {
    for (const bool isIce : {false, true}) {
      std::vector<std::string> arguments = {"ansi", "--depth", depth, "shades.scr"};
      if (isIce) arguments.insert(arguments.begin() + 1, "--ice");
      const RunResult shown = inputs.Run(arguments);
      SCOPED_TRACE(std::string(depth) + (isIce ? " --ice" : ""));
      ASSERT_EQ(shown.ExitCode, 0);
      ASSERT_GE(shown.Out.size(), 5u);
      EXPECT_EQ(shown.Out.substr(shown.Out.size() - 5), "\x1b[0m\n");
      EXPECT_EQ(std::count(shown.Out.begin(), shown.Out.end(), '\n'), 25);
    }
  }
  EXPECT_NE(result.Out.find("12 x 4"), std::string::npos);
  EXPECT_NE(result.Out.find("Full screen, rotated variant"), std::string::npos);
  // NO_COLOR is read as the console reads it.
  setenv("NO_COLOR", "1", 1);
  const RunResult plain = inputs.Run({"ansi", "shades.scr"});
  unsetenv("NO_COLOR");
  EXPECT_EQ(plain.Out, inputs.Run({"ansi", "--depth", "mono", "shades.scr"}).Out);
}

}  // namespace

// scrtool with art, run as a user runs it: every command detects what a
// file is, info describes art and its SAUCE record (as lines and as JSON,
// parsed here), the XBin files whose parts run into the SAUCE record are
// refused, every warning of what a screen image cannot carry is named once,
// and ansi --cp437 fills the SAUCE fields or refuses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/art/art_test_util.h"
#include "pcscreen/cell_store.h"
#include "tests/authoring/authoring_test_util.h"

namespace {

using namespace art_test;
using namespace authoring_test;

// A folder of art files made here, one of each kind.
struct ArtFolder {
  TempFolder Folder;

  // Writes the files the tests share. The kinds are told apart by different signs (signature,
  // SAUCE record, name, escape sequences, size), so a change to a name or to the content can
  // change what scrtool takes a file for.
  ArtFolder() {
    std::string tall;
    for (int row = 0; row < 40; ++row) tall += "row " + std::to_string(row) + "\r\n";
    Write("tall.ans", tall);
    // The record states 2 rows though the text draws one. InfoDescribesArt relies on that
    // difference to tell the measured size from the stated one.
    Write("piece.ans", AppendSauce("\x1b[1;33mhello\r\n", {.Width = 80, .Height = 2, .FontName = "IBM VGA",
                                                           .Title = "A Title", .Author = "Someone",
                                                           .Group = "A Group", .Date = "19960704"}));
    Write("text.nfo", "plain text\r\nof two rows");
    // Three rows of 160 columns at two bytes a cell, 960 bytes.
    Write("cells.bin", std::string(160 * 2 * 3, 'b'));
    // Flags of 0 mean no palette, no font and no compression, so the 4 x 2 cells, 16 bytes, follow
    // the header at once.
    Write("piece.xb", MakeXBinHeader(4, 2, 16, 0) + std::string(16, 'x'));
    Write("escapes.txt", "\x1b[31mred");
    Write("junk.dat", "nothing here");
    // 80 columns by 25 rows at two bytes a cell make 4000 bytes, which info calls a binary screen.
    Write("raw.scr", std::string(4000, 'r'));
  }

  // The length comes from the string, so zero bytes within the content are written too. Tests use
  // this to add files of their own to the shared ones.
  void Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(Folder / name, bytes.data(), bytes.size());
  }

  RunResult Run(const std::vector<std::string>& arguments) const { return RunScrtoolIn(Folder.Path, arguments); }
};

TEST(ScrtoolArt, EveryCommandTellsWhatAFileIs) {
  const ArtFolder folder;
  // The file junk.dat is left out on purpose: it is the one that must be refused further down.
  const char* files[] = {"tall.ans", "piece.ans", "text.nfo", "cells.bin", "piece.xb", "escapes.txt", "raw.scr"};
  for (const char* file : files) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"info", file}, {"decode", file, "-o", "out.raw"},
          {"source", file, "-o", "out.screen"},
          {"png", file, "-o", "out.png"}, {"png", "--each", file, "-d", "pictures"},
          {"encode", file, "-o", "out.img"}}) {
      SCOPED_TRACE(ShowScrtoolCommand(command));
      const RunResult result = folder.Run(command);
      // Only the exit status is checked, since tall.ans and cells.bin bring warnings with them.
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
    }
  }
  // What no rule knows is refused by each, naming what was tried; encode reads it as a source.
  const std::string tried =
      "scrtool: junk.dat: not a screen image nor art (tried the screen-image format, the XBin and TundraDraw signatures, "
      "the SAUCE data type, the name, escape sequences and printable text)\n";
  // The list has no encode, because encode falls back to reading an unknown file as a source and
  // fails with a different message.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"decode", "junk.dat", "-o", "out.raw"}, {"source", "junk.dat", "-o", "out.screen"},
        {"png", "junk.dat", "-o", "out.png"}}) {
    SCOPED_TRACE(ShowScrtoolCommand(command));
    const RunResult result = folder.Run(command);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, tried);
  }
  const RunResult encoded = folder.Run({"encode", "junk.dat", "-o", "out.img"});
  EXPECT_EQ(encoded.ExitCode, 1);
  // The message names a line, here 1, which shows that the file went to the source reader. The 20
  // characters compared end just after that line number.
  EXPECT_EQ(encoded.Err.substr(0, 20), "scrtool: junk.dat:1:");
}

TEST(ScrtoolArt, XBinRunningIntoSauceIsRefused) {
  const ArtFolder folder;
  // Seven bytes of signature and version and 121 zeros make the full 128 bytes of a record.
  const std::string record = "SAUCE00" + std::string(121, '\0');
  // The file as a whole is longer than the 11 bytes of an XBin header, so checking the file's size
  // would not notice anything. The record has to be taken off first, which leaves 6 bytes.
  folder.Write("x.xb", std::string("XBIN\x1a\x01", 6) + record);  // 134 bytes
  folder.Write("y.xb", std::string("XBIN\x1a", 5) + record);      // 133 bytes
  struct Case {
    std::vector<std::string> Arguments;
    std::string Err;
  };
  const std::string x = "scrtool: x.xb: XBin header cut short: 11 bytes needed, 6 before the SAUCE record\n";
  const std::string y = "scrtool: y.xb: XBin header cut short: 11 bytes needed, 5 before the SAUCE record\n";
  // The case with --from-row 100 expects the header's message too: without a valid header there is
  // no height to hold the row against.
  const Case cases[] = {
      {{"encode", "--xbin", "x.xb", "-o", "out.scr"}, x},
      {{"encode", "--xbin", "y.xb", "-o", "out.scr"}, y},
      {{"encode", "--xbin", "x.xb", "--from-row", "100", "-o", "out.scr"}, x},
      {{"encode", "x.xb", "-o", "out.scr"}, x},
      {{"decode", "y.xb", "-o", "out.raw"}, y},
      {{"info", "x.xb"}, x},
      {{"png", "x.xb", "-o", "out.png"}, x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowScrtoolCommand(c.Arguments));
    const RunResult result = folder.Run(c.Arguments);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, c.Err);
    // A refused file must leave no out.scr behind. The cases share the folder, so one written by
    // an earlier case would be noticed as well.
    EXPECT_FALSE(FileExists(folder.Folder / "out.scr"));
  }
}

TEST(ScrtoolArt, InfoDescribesArt) {
  const ArtFolder folder;
  std::string palette(48, '\0');
  // Entry 15 starts at byte 45, and 0x3F is the highest value of a 6-bit palette component, here
  // red.
  palette[3 * 15] = '\x3f';
  // Two comment lines of 64 characters after the 5 of COMNT, 133 bytes in all. The text has 15
  // characters and so needs 49 spaces. The second line is blank, and info is expected to leave it
  // out.
  const std::string comments = "COMNT" + std::string("made for a test") + std::string(49, ' ') + std::string(64, ' ');
  // The flag 0x10 makes the font 512 characters, which at 8 bytes each gives 4096. The comment
  // block has to stand between the 0x1A and the record, and the record's count of 2 has to agree
  // with it.
  folder.Write("own.xb", MakeXBinHeader(4, 1, 8, 0x01 | 0x02 | 0x10) + palette + std::string(512 * 8, '\0') +
                             std::string(8, 'x') + "\x1a" + comments +
                             MakeSauce({.DataType = 6, .FileType = 0, .Width = 4, .Height = 1, .Comments = 2}));
  // Flags 0x05 is binary 101: bit 0 is iCE colours, and bits 1 and 2 hold the value 2, letter
  // spacing of 9 pixels. The title mixes an escape sequence with two code page 437 letters to see
  // them come out as UTF-8.
  folder.Write("ega.ans", AppendSauce("ega", {.Flags = 0x05, .FontName = "IBM EGA", .Title = "\x1b[2J\x80t\x94"}));
  const RunResult result = folder.Run({"info", "piece.ans", "own.xb", "ega.ans", "raw.scr"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  // The sizes are written as sums of the parts, so that a wrong one can be traced to its part: 14
  // bytes of text in piece.ans, then 129 for the 0x1A and the record.
  EXPECT_EQ(result.Out,
            "piece.ans: ANSI, 80 x 1 cells, " + std::to_string(14 + 129) + " bytes\n"
            "  drawn: IBM VGA font\n"
            "  title: A Title\n"
            "  author: Someone\n"
            "  group: A Group\n"
            "  date: 19960704\n"
            "  data type: 1 (character), file type: 1 (ANSi)\n"
            "  stated: 80 x 2, file size 0\n"
            "  flags: iCE off, letter spacing legacy, aspect ratio legacy\n"
            "  font: IBM VGA\n"
            "own.xb: XBin, 4 x 1 cells, " + std::to_string(11 + 48 + 4096 + 8 + 1 + 133 + 128) + " bytes\n"
            "  drawn: its own font, its own palette\n"
            "  XBin: font 8 pixels high, its own palette, its own font of 512 characters, not compressed\n"
            "  data type: 6 (XBin), file type: 0\n"
            "  stated: 4 x 1, file size 0\n"
            "  flags: iCE off, letter spacing legacy, aspect ratio legacy\n"
            "  comment: made for a test\n"
            "ega.ans: ANSI, 80 x 1 cells, 132 bytes\n"
            "  drawn: IBM EGA font, 9 pixels wide, iCE colours\n"
            "  title: \xe2\x86\x90[2J\xc3\x87t\xc3\xb6\n"  // ESC as its glyph, never raw
            "  data type: 1 (character), file type: 1 (ANSi)\n"
            "  stated: 0 x 0, file size 0\n"
            "  flags: iCE on, letter spacing 9 pixels, aspect ratio legacy\n"
            "  font: IBM EGA\n"
            "raw.scr: binary screen, 4000 bytes\n");
}

// An ansimation is named so by info, in its lines and in JSON.
TEST(ScrtoolArt, InfoNamesAnAnsimation) {
  const ArtFolder folder;
  std::string screen;
  for (int row = 0; row < 25; ++row) screen += "row " + std::to_string(row) + "\r\n";
  // After 25 rows the cursor goes home and writes over row 0, which is what makes this an
  // ansimation. The 40 rows of tall.ans merely scroll, so it serves as the opposite case.
  folder.Write("moving.ans", screen + "\x1b[HAgain");
  const RunResult lines = folder.Run({"info", "moving.ans", "tall.ans"});
  EXPECT_EQ(lines.ExitCode, 0) << lines.Err;
  // The 8 bytes added are the sequence that homes the cursor, 3, and the word after it, 5.
  EXPECT_NE(lines.Out.find("moving.ans: ANSI, 80 x 25 cells, " + std::to_string(screen.size() + 8) +
                           " bytes\n  drawn: IBM VGA font\n  an ansimation: it draws over its screen; png --baud N "
                           "animates it\n  SAUCE: none\n"),
            std::string::npos)
      << lines.Out;
  // The search starts where the output reaches tall.ans, since the words do occur before that,
  // under moving.ans.
  EXPECT_EQ(lines.Out.find("an ansimation", lines.Out.find("tall.ans")), std::string::npos);
  const RunResult json = folder.Run({"info", "--json", "moving.ans", "tall.ans"});
  EXPECT_NE(json.Out.find("\"ansimation\": true"), std::string::npos);
  EXPECT_NE(json.Out.find("\"ansimation\": false"), std::string::npos);
}

TEST(ScrtoolArt, InfoJsonParses) {
  const ArtFolder folder;
  // Quotes, a backslash and a control character would each break the JSON if they were copied into
  // a string unescaped.
  folder.Write("odd \"name\".ans", AppendSauce("x", {.FontName = "Amiga Topaz 1", .Title = "quote \" back \\ \x01"}));
  // Makes a real screen image, so that the list also holds a file that is not art. The raw.scr it
  // comes from is plain cells.
  ASSERT_EQ(RunScrtoolIn(folder.Folder.Path, {"encode", "raw.scr", "--raw", "-o", "image.scr"}).ExitCode, 0);
  const RunResult result = folder.Run({"info", "--json", "piece.ans", "piece.xb", "odd \"name\".ans", "image.scr"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  // The warning goes to standard error, which leaves standard output as pure JSON for the parser.
  EXPECT_EQ(result.Err, "scrtool: odd \"name\".ans: warning: SAUCE names the font \"Amiga Topaz 1\", which scrtool does not "
                        "have; it is drawn in the IBM VGA font\n");
  folder.Write("info.json", result.Out);
  // Python's own parser reads it, and the keys man scrtool lists are there.
  const char* script =
      "import json, sys\n"
      "d = json.load(open(sys.argv[1]))\n"
      "print(len(d))\n"
      "print(d[0]['file'], d[0]['kind'], d[0]['width'], d[0]['height'], d[0]['font'], d[0]['ice'])\n"
      "s = d[0]['sauce']\n"
      "print(s['title'], '|', s['author'], '|', s['group'], '|', s['date'], s['data_type'], s['file_type'],"
      " s['file_type_name'], s['tinfo'], s['letter_spacing'], s['aspect_ratio'], s['font_name'], s['comments'])\n"
      "print(d[1]['kind'], d[1]['xbin'], d[1]['sauce'])\n"
      "print(d[2]['file'], d[2]['sauce']['title'], d[2]['sauce']['font_known'])\n"
      "print(d[3]['kind'], d[3]['image_kind'], d[3]['variant'], d[3]['width'], d[3]['height'], d[3]['bytes'] > 0)\n";
  // After -c and the script, Python puts the next argument in sys.argv[1], which is where the
  // script looks for the file.
  const RunResult parsed = RunProgram("/usr/bin/python3", {"-c", script, folder.Folder / "info.json"});
  ASSERT_EQ(parsed.ExitCode, 0) << parsed.Err;
  // The title's byte 0x01 comes back as the smiling face that code page 437 has there. An XBin
  // without a record gives None for sauce, so the key is present and null.
  EXPECT_EQ(parsed.Out,
            "4\n"
            "piece.ans ANSI 80 1 IBM VGA False\n"
            "A Title | Someone | A Group | 19960704 1 1 ANSi [80, 2, 0, 0] legacy legacy IBM VGA []\n"
            "XBin {'font_height': 16, 'own_palette': False, 'own_font': False, 'glyphs': 256, 'compressed': False} None\n"
            "odd \"name\".ans quote \" back \\ \xe2\x98\xba False\n"
            "screen image compressed screen plain 80 25 True\n");
  // One file: one object, not an array.
  const RunResult one = folder.Run({"info", "--json", "piece.xb"});
  // Nine characters reach as far as the space after the first key, enough to see a brace and not a
  // bracket at the front.
  EXPECT_EQ(one.Out.substr(0, 9), "{\"file\": ");
}

// The JSON's file is the name as given, parsed back to the name on disk:
// before, a backslash came out doubled and a newline as the terminal's
// "\\x0A". A byte that is not UTF-8 becomes U+FFFD, and a field says so.
TEST(ScrtoolArt, InfoJsonFileIsTheNameAsGiven) {
  const ArtFolder folder;
  struct Case {
    // A plain label for the trace, because the file names hold control and invalid bytes that
    // should not be printed.
    const char* Name;
    std::string File;
    std::string Parsed;  // the Python repr of the name parsed, and of file_is_utf8
  };
  // The None comes from d.get, which returns it when the key is absent: file_is_utf8 appears just
  // for the last case. There 0xFF is invalid anywhere and 0xC3 lacks its second byte, so each
  // becomes one U+FFFD.
  const Case cases[] = {
      {"backslash", "back\\slash.ans", "'back\\\\slash.ans' None"},
      {"newline", "new\nline.ans", "'new\\nline.ans' None"},
      {"escape and a bidirectional mark", "e\x1b[2Jx\xe2\x80\xae.ans", "'e\\x1b[2Jx\\u202e.ans' None"},
      {"letters", "\xc3\xa9t\xc3\xa9.ans", "'\\xe9t\\xe9.ans' None"},
      {"invalid UTF-8", "bad\xff\xc3.ans", "'bad\\ufffd\\ufffd.ans' False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    folder.Write(c.File, "x");
    const RunResult result = folder.Run({"info", "--json", c.File});
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out.find('\x1b'), std::string::npos) << "no control byte reaches the terminal";
    folder.Write("info.json", result.Out);
    // Printing with ascii() turns what is not ASCII into escapes, so the result does not depend on
    // the encoding of Python's output.
    const RunResult parsed = RunProgram(
        "/usr/bin/python3",
        {"-c", "import json, sys\nd = json.load(open(sys.argv[1]))\nprint(ascii(d['file']), d.get('file_is_utf8'))",
         folder.Folder / "info.json"});
    ASSERT_EQ(parsed.ExitCode, 0) << parsed.Err;
    EXPECT_EQ(parsed.Out, c.Parsed + "\n");
  }
}

TEST(ScrtoolArt, EveryWarningOnce) {
  const ArtFolder folder;
  // Two rows of 100 columns: too wide, yet not too tall, so the warning about rows stays away.
  folder.Write("wide.ans", AppendSauce(std::string(200, 'w'), {.Width = 100}));
  folder.Write("ega.ans", AppendSauce("ega", {.FontName = "IBM EGA"}));
  folder.Write("vga50.ans", AppendSauce("small", {.FontName = "IBM VGA50"}));
  folder.Write("amiga.ans", AppendSauce("topaz", {.FontName = "Amiga Topaz 1"}));
  folder.Write("ice.ans", AppendSauce("\x1b[5;41mA", {.Flags = 0x01}));
  // The 48 bytes are the palette alone. With the font alone, in the file after it, 256 characters
  // of 8 bytes make 2048. One file has one of the two and the next the other, so that each wording
  // is seen by itself.
  folder.Write("palette.xb", MakeXBinHeader(2, 1, 16, 0x01) + std::string(48, '\0') + "x\x07y\x07");
  folder.Write("font.xb", MakeXBinHeader(2, 1, 8, 0x02) + std::string(2048, '\0') + "x\x07y\x07");
  const std::string rows = "warning: the art is 40 rows tall; rows 0 to 24 are taken, and --from-row N takes the 25 "
                           "from row N\n";
  struct Case {
    std::string File;
    std::string Err;
  };
  // The last case, piece.ans, has a record as well but names a font scrtool has, and so must give
  // no warning.
  const Case cases[] = {
      {"tall.ans", "scrtool: tall.ans: " + rows},
      {"wide.ans", "scrtool: wide.ans: warning: the art is 100 columns wide; columns past 80 are cut\n"},
      {"ega.ans", "scrtool: ega.ans: warning: a screen image cannot carry the IBM EGA font (8 x 14) that SAUCE names; its cells "
                  "are kept, drawn in the VGA's\n"},
      {"vga50.ans", "scrtool: vga50.ans: warning: a screen image cannot carry the 8 x 8 font that SAUCE names; its cells are "
                    "kept, drawn in the VGA's\n"},
      {"amiga.ans", "scrtool: amiga.ans: warning: SAUCE names the font \"Amiga Topaz 1\", which scrtool does not have; it is "
                    "drawn in the IBM VGA font\n"},
      {"ice.ans", "scrtool: ice.ans: warning: the art uses iCE colours (attribute bit 7 a bright background), which a screen "
                  "image cannot carry: the programs show those cells blinking; png --ice and ansi --ice draw them as "
                  "made\n"},
      {"palette.xb", "scrtool: palette.xb: warning: a screen image cannot carry the art's own palette; its cells are kept, "
                     "drawn in the VGA's\n"},
      {"font.xb", "scrtool: font.xb: warning: a screen image cannot carry the art's own font; its cells are kept, drawn in the "
                  "VGA's\n"},
      {"piece.ans", ""},
  };
  for (const Case& c : cases) {
    // The three commands bring art to a screen's cells in different forms, and each has to give
    // the same warnings.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"encode", c.File, "-o", "out.scr"}, {"decode", c.File, "-o", "out.raw"},
          {"source", c.File, "-o", "out.screen"}}) {
      SCOPED_TRACE(ShowScrtoolCommand(command));
      const RunResult result = folder.Run(command);
      EXPECT_EQ(result.ExitCode, 0);
      EXPECT_EQ(result.Err, c.Err);
    }
  }
  // A window names the rows it takes; --rows beside --from-row.
  const RunResult window = folder.Run({"decode", "tall.ans", "--rows", "30,10", "-o", "out.raw"});
  EXPECT_EQ(window.Err, "scrtool: tall.ans: warning: the art is 40 rows tall; rows 30 to 39 are taken, and --from-row N takes "
                        "the 25 from row N\n");
  const Bytes screen = ReadBytes(folder.Folder / "out.raw");
  ASSERT_EQ(screen.size(), 4000u);
  // The first seven cells are "row 30 " with attribute 7. The digits are written as \x33 and \x30
  // because a plain 3 after \x07 would be read as part of that escape.
  EXPECT_EQ(std::string(screen.begin(), screen.begin() + 14),
            std::string("r\x07o\x07w\x07 \x07\x33\x07\x30\x07 \x07", 14));
  EXPECT_EQ(screen[10 * pcscreen::kRowBytes], ' ');  // past the window's ten rows: blank
  ExpectRun(folder.Run({"decode", "tall.ans", "--rows", "40,1", "-o", "out.raw"}), 1,
            "scrtool: tall.ans: --rows 40 is past the art, which is 40 rows tall");
  ExpectRun(folder.Run({"encode", "tall.ans", "--rows", "1,2", "--from-row", "3", "-o", "out.raw"}), 2,
            "scrtool: --from-row and --rows exclude each other");
}

TEST(ScrtoolArt, ClearOfTallArtStartsAgain) {
  const ArtFolder folder;
  // An ansimation: frames scroll past the screen, then a clear and the last frame from the top.
  std::string art;
  // Sixty rows are more than the 25 of a screen, so the first frame has scrolled well past it when
  // the clear comes.
  for (int row = 0; row < 60; ++row) art += "frame one, row " + std::to_string(row) + "\r\n";
  // Cursor positions count from 1, so 25;1 is row 24 in the loops below.
  art += "\x1b[2J\x1b[1;1Hlast frame\x1b[25;1Hbottom";
  folder.Write("anim.ans", art);
  const RunResult result = folder.Run({"decode", "anim.ans", "-o", "anim.raw"});
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");  // 25 rows: nothing left out
  const Bytes screen = ReadBytes(folder.Folder / "anim.raw");
  std::string top;
  std::string bottom;
  // Characters are at the even bytes and attributes at the odd ones, hence column * 2.
  for (int column = 0; column < 10; ++column) top += static_cast<char>(screen[column * 2]);
  for (int column = 0; column < 6; ++column) bottom += static_cast<char>(screen[24 * pcscreen::kRowBytes + column * 2]);
  EXPECT_EQ(top, "last frame");
  EXPECT_EQ(bottom, "bottom");
  // Text left over from the first frame would put an f in column 0 of these rows.
  for (int row = 1; row < 24; ++row) EXPECT_EQ(screen[row * pcscreen::kRowBytes], ' ') << "row " << row;
  EXPECT_EQ(folder.Run({"info", "anim.ans"}).Out.substr(0, 30), "anim.ans: ANSI, 80 x 25 cells,");
}

TEST(ScrtoolArt, ForcedReadersRefuseOtherContent) {
  const ArtFolder folder;
  // The name and the option both say BinaryText and the signature says XBin; the signature has to
  // win.
  folder.Write("xbin.bin", MakeXBinHeader(4, 2, 16, 0) + std::string(16, 'x'));
  for (const char* command : {"info", "decode", "source", "encode", "png"}) {
    std::vector<std::string> arguments = {command, "--bin", "xbin.bin"};
    // The other four commands are given an output file, while info prints its findings to standard
    // output.
    if (std::string(command) != "info") arguments.insert(arguments.end(), {"-o", "out"});
    SCOPED_TRACE(ShowScrtoolCommand(arguments));
    const RunResult result = folder.Run(arguments);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "scrtool: xbin.bin: XBin by its signature, not BinaryText; read it with --xbin\n");
  }
  const RunResult ansi = folder.Run({"decode", "--ansi", "xbin.bin", "-o", "out"});
  EXPECT_EQ(ansi.ExitCode, 1);
  EXPECT_EQ(ansi.Err, "scrtool: xbin.bin: XBin by its signature, not ANSI art; read it with --xbin\n");
  // The same bytes are accepted by the right reader, so the refusals above were about the kind and
  // not about a damaged file.
  EXPECT_EQ(folder.Run({"decode", "--xbin", "xbin.bin", "-o", "out"}).ExitCode, 0);
}

TEST(ScrtoolArt, SauceFieldsWritten) {
  const ArtFolder folder;
  // The title is given as UTF-8 and stored as code page 437, where its accented letter is 0x82 and
  // the smiling face 0x01. The group has exactly the 20 characters its field can hold.
  const RunResult art = folder.Run({"ansi", "--cp437", "--title", "Caf\xc3\xa9 \xe2\x98\xba", "--author", "An Author",
                                    "--group", std::string(20, 'g'), "--date", "19991231", "raw.scr"});
  ASSERT_EQ(art.ExitCode, 0) << art.Err;
  ASSERT_GT(art.Out.size(), 128u);
  const std::string record = art.Out.substr(art.Out.size() - 128);
  // The fields follow one another: the title starts at 7, the author at 7 + 35 = 42, the group at
  // 42 + 20 = 62 and the date at 62 + 20 = 82. The title's 6 characters are padded with 29 spaces,
  // not zeros.
  EXPECT_EQ(record.substr(7, 35), "Caf\x82 \x01" + std::string(29, ' '));
  EXPECT_EQ(record.substr(42, 20), "An Author" + std::string(11, ' '));
  // A full field has no padding and no terminator; the date begins right after it.
  EXPECT_EQ(record.substr(62, 20), std::string(20, 'g'));
  EXPECT_EQ(record.substr(82, 8), "19991231");
  // Read back by info, the fields are the ones given.
  folder.Write("made.ans", art.Out);
  const std::string info = folder.Run({"info", "made.ans"}).Out;
  EXPECT_NE(info.find("  title: Caf\xc3\xa9 \xe2\x98\xba\n"), std::string::npos) << info;
  EXPECT_NE(info.find("  author: An Author\n"), std::string::npos);
  EXPECT_NE(info.find("  date: 19991231\n"), std::string::npos);
  struct Case {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Err;
  };
  // The limits are tried from both sides with the title: 36 characters fail and 35 pass. Bytes in
  // the messages count from 1, so the tab in "ab\tc" is at byte 3. A value that SAUCE cannot hold
  // gives status 1; a malformed date or a repeated option is a usage error, status 2.
  const Case cases[] = {
      {{"--title", std::string(36, 't')}, 1, "scrtool: --title: longer than the 35 characters SAUCE holds\n"},
      {{"--title", std::string(35, 't')}, 0, ""},
      {{"--author", std::string(21, 'a')}, 1, "scrtool: --author: longer than the 20 characters SAUCE holds\n"},
      {{"--group", std::string(21, 'g')}, 1, "scrtool: --group: longer than the 20 characters SAUCE holds\n"},
      {{"--group", "\xe6\x97\xa5"}, 1, "scrtool: --group: a character at byte 1 is not in code page 437, which SAUCE holds\n"},
      {{"--author", "ab\tc"}, 1, "scrtool: --author: a character at byte 3 is not in code page 437, which SAUCE holds\n"},
      {{"--title", "\xff"}, 1, "scrtool: --title: a character at byte 1 is not in code page 437, which SAUCE holds\n"},
      {{"--date", "1999123"}, 2, "scrtool: --date needs eight digits, YYYYMMDD; try 'scrtool ansi --help'\n"},
      {{"--title", "a", "--title", "b"}, 2, "scrtool: --title given twice; try 'scrtool ansi --help'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"ansi", "--cp437"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    // The file name goes last, after the options of the case.
    arguments.push_back("raw.scr");
    SCOPED_TRACE(ShowScrtoolCommand(arguments));
    const RunResult result = folder.Run(arguments);
    EXPECT_EQ(result.ExitCode, c.ExitCode);
    EXPECT_EQ(result.Err, c.Err);
  }
  ExpectRun(folder.Run({"ansi", "--title", "x", "raw.scr"}), 2,
            "scrtool: --title, --author, --group and --date need --cp437");
}

}  // namespace

namespace {

// --width for the kinds without a width of their own, in every command that
// reads art; refused, exit status 2 and the file named, where the kind has one.
TEST(ScrtoolArt, WidthForEachKindAndItsRefusals) {
  const ArtFolder folder;
  // Without a record the width is open, so the 200 characters give 2 rows at 132 columns and 4 at
  // 50.
  folder.Write("wide.ans", std::string(200, 'w'));
  // At 100 columns the text fills the row exactly, and the line end after it must not add an empty
  // second row.
  folder.Write("lines.txt", std::string(100, 't') + "\r\n");
  // The name tells nothing of the kind, which is why its case needs --bin. At 40 columns the 240
  // bytes make 3 rows.
  folder.Write("cells.dat", MakeCells(40, 3));
  struct Case {
    std::vector<std::string> Command;
    int ExitCode;
    std::string Out;  // the start of standard output
    std::string Err;
  };
  // A width stated in a SAUCE record wins with a warning and status 0, while a kind with a fixed
  // width refuses the option with status 2. When --xbin is given the clash is plain from the
  // options, so that message names no file.
  const Case cases[] = {
      {{"info", "--width", "132", "wide.ans"}, 0, "wide.ans: ANSI, 132 x 2 cells", ""},
      {{"info", "--width", "100", "lines.txt"}, 0, "lines.txt: text, 100 x 1 cells", ""},
      {{"info", "--bin", "--width", "40", "cells.dat"}, 0, "cells.dat: BinaryText, 40 x 3 cells", ""},
      {{"info", "--ansi", "--width", "50", "wide.ans"}, 0, "wide.ans: ANSI, 50 x 4 cells", ""},
      {{"info", "--width", "40", "piece.xb"}, 2, "", "scrtool: piece.xb: --width: an XBin is as wide as its header says\n"},
      {{"png", "--width", "40", "raw.scr", "-o", "out.png"}, 2, "",
       "scrtool: raw.scr: --width: a screen image is 80 columns wide\n"},
      {{"view", "--width", "40", "piece.xb"}, 2, "", "scrtool: piece.xb: --width: an XBin is as wide as its header says\n"},
      {{"info", "--width", "40", "piece.ans"}, 0, "piece.ans: ANSI, 80 x 1 cells",
       "scrtool: piece.ans: warning: --width 40 not taken: its SAUCE record gives 80 columns\n"},
      {{"view", "--xbin", "--width", "40", "piece.xb"}, 2, "",
       "scrtool: --width is for art without a width of its own; not with --raw or --xbin; try 'scrtool view --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShowScrtoolCommand(c.Command));
    const RunResult result = folder.Run(c.Command);
    EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Err;
    // Only as much output is compared as the case gives, so an empty Out checks nothing.
    EXPECT_EQ(result.Out.substr(0, c.Out.size()), c.Out);
    EXPECT_EQ(result.Err, c.Err);
  }
  // The width reaches the picture.
  EXPECT_EQ(folder.Run({"png", "--width", "132", "wide.ans", "-o", "wide.png"}).ExitCode, 0);
  const Bytes png = ReadBytes(folder.Folder.Path + "/wide.png");
  // The width read below ends at byte 19, so a shorter file must stop the test before it is
  // indexed.
  ASSERT_GT(png.size(), 24u);
  // A PNG starts with 8 bytes of signature, then the first chunk's length and type, 4 bytes each,
  // so the width is at byte 16, high byte first. At 8 pixels a column, 132 columns are 1056
  // pixels.
  EXPECT_EQ((png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19], 132 * 8);
}

// info names what a file holds beyond its cells: colours past the 16, music, XBin's compression.
TEST(ScrtoolArt, InfoSaysColoursMusicAndCompression) {
  const ArtFolder folder;
  // A sequence ending in t that sets a 24-bit colour: 1 selects the foreground, and red, green and
  // blue follow.
  folder.Write("true.ans", "\x1b[1;255;0;0tA");
  folder.Write("xterm.ans", "\x1b[38;5;100mA");
  // The music runs from the escape sequence to the byte 0x0E. Its notes must not be drawn as text,
  // and the art stays one row.
  folder.Write("tune.ans", "A\x1b[MT120 C\x0e");
  folder.Write("packed.xb", MakeXBinHeader(8, 2, 16, 0x04) + MakeCompressedCells());
  const RunResult result = folder.Run({"info", "true.ans", "xterm.ans", "tune.ans", "packed.xb"});
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  // The byte count covers the escape sequence too: 12 bytes of it and the letter A make 13.
  EXPECT_NE(result.Out.find("true.ans: ANSI, 80 x 1 cells, 13 bytes\n  drawn: IBM VGA font\n"
                            "  colours: 24-bit colours, beyond the 16\n"),
            std::string::npos)
      << result.Out;
  EXPECT_NE(result.Out.find("  colours: xterm's 256 colours, beyond the 16\n"), std::string::npos);
  EXPECT_NE(result.Out.find("tune.ans: ANSI, 80 x 1 cells, 11 bytes\n  drawn: IBM VGA font\n  music: ANSI music, not drawn\n"),
            std::string::npos);
  EXPECT_NE(result.Out.find(", the VGA's font, compressed\n"), std::string::npos);
  const RunResult json = folder.Run({"info", "--json", "true.ans", "tune.ans", "packed.xb"});
  // The two keys are looked for side by side, so their order in the JSON matters to this test. In
  // tune.ans music is true while the colours remain "16", so one does not set the other.
  EXPECT_NE(json.Out.find("\"colours\": \"24-bit\", \"music\": false"), std::string::npos) << json.Out;
  EXPECT_NE(json.Out.find("\"colours\": \"16\", \"music\": true"), std::string::npos);
  EXPECT_NE(json.Out.find("\"compressed\": true"), std::string::npos);
}

}  // namespace

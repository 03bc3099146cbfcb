// The pager on the scripted host: keys against the rows shown, the status
// line, resizes, bad files, and every way out giving the terminal back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "host/host.h"
#include "pager/pager_files.h"
#include "terminal/terminal_caps.h"
#include "tests/pager/pager_test_util.h"
#include "tests/support/temp_folder.h"

namespace {

using pagertest::RunScriptedPager;
using pagertest::SentBytes;
using pagertest::ShowBytes;
using pagertest::TextRows;

constexpr int kColumns = 80;
constexpr int kRows = 10;  // nine picture rows and the status line
constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";
constexpr char kMouseOff[] = "\x1b[?1000l";

// Types each key of `keys` apart, 50 ms after the one before.
void TypeKeys(const std::vector<std::string>& keys) {
  int64_t at = scripted::Ms(50);
  for (const std::string& key : keys) {
    scripted::Type(scripted::At(at), key);
    at += scripted::Ms(50);
  }
}

struct KeyCase {
  const char* Name;
  std::vector<std::string> Keys;
  int TopRow;  // the art row the screen's first row shows
};

// Sixty rows on nine picture rows: the last top row is 51.
const KeyCase kKeyCases[] = {
    {"at the start, the top", {}, 0},
    {"j, a row down", {"j"}, 1},
    {"Down, a row down", {"\x1b[B"}, 1},
    {"Down in application mode", {"\x1bOB"}, 1},
    {"k after two j", {"j", "j", "k"}, 1},
    {"Up at the top stays", {"\x1b[A"}, 0},
    {"Space, a screen", {" "}, 9},
    {"Page Down, a screen", {"\x1b[6~"}, 9},
    {"b after two screens", {" ", " ", "b"}, 9},
    {"Page Up at the top stays", {"\x1b[5~"}, 0},
    {"G, the bottom", {"G"}, 51},
    {"End, the bottom", {"\x1b[F"}, 51},
    {"j at the bottom stays", {"G", "j"}, 51},
    {"Space near the bottom stops at it", {" ", " ", " ", " ", " ", " "}, 51},
    {"g after G, the top", {"G", "g"}, 0},
    {"Home after G, the top", {"G", "\x1b[H"}, 0},
    {"wheel down, three rows", {"\x1b[<65;10;3M"}, 3},
    {"wheel up after G", {"G", "\x1b[<64;10;3M"}, 48},
    {"a key without a command", {"x", "j"}, 1},
    {"Left and Right on narrow art do nothing", {"\x1b[C", "\x1b[D"}, 0},
};

TEST(PagerTest, KeysMoveTheRowsShown) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(60));
  for (const KeyCase& testCase : kKeyCases) {
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
    TypeKeys(testCase.Keys);
    const pagertest::PagerRun run = RunScriptedPager({path.c_str()}, false);
    ASSERT_EQ(run.Result.End, scripted::RunEnd::ScriptExhausted) << testCase.Name;
    const auto emulator = ShowBytes(SentBytes(), kColumns, kRows);
    const std::vector<std::string> rows = TextRows(*emulator);
    char first[16];
    std::snprintf(first, sizeof first, "Row %03d", testCase.TopRow);
    EXPECT_EQ(rows[0], first) << testCase.Name;
    char status[64];
    std::snprintf(status, sizeof status, " tall.ans  1/1  rows %d-%d of 60", testCase.TopRow + 1, testCase.TopRow + 9);
    EXPECT_EQ(rows[kRows - 1], status) << testCase.Name;
  }
}

// The golden screen of a small terminal: glyphs and the foreground colours.
TEST(PagerTest, PictureAndStatusLineAsGoldenScreen) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(60));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, 5);
  TypeKeys({"j"});
  RunScriptedPager({path.c_str()}, false);
  const auto emulator = ShowBytes(SentBytes(), kColumns, 5);
  const std::vector<std::string> expected = {
      "Row 001",
      "Row 002",
      "Row 003",
      "Row 004",
      " tall.ans  1/1  rows 2-5 of 60",
  };
  EXPECT_EQ(TextRows(*emulator), expected);
  // Art row n is in bright ANSI colour n % 7 + 1: row 1 green (VGA A), 2
  // yellow (E), 4 magenta (D); blanks beyond it show light grey's foreground.
  EXPECT_EQ(pagertest::ForegroundRow(*emulator, 0, 10), "AAAAAAA777");
  EXPECT_EQ(pagertest::ForegroundRow(*emulator, 1, 10), "EEEEEEE777");
  EXPECT_EQ(pagertest::ForegroundRow(*emulator, 3, 10), "DDDDDDD777");
  // The status line: black on light grey.
  EXPECT_EQ(pagertest::ForegroundRow(*emulator, 4, 4), "0000");
}

// The pager reads files with the loader, to its limit: a BinaryText of
// 1.6 MB (160 x 5000 cells) is shown, as info and png draw it.
TEST(PagerTest, ArtOverAMebibyteIsShown) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/big.bin";
  constexpr int kBigRows = 5000;
  std::string cells;
  for (int row = 0; row < kBigRows; ++row) {
    for (int column = 0; column < 160; ++column) {
      cells += static_cast<char>('A' + row % 26);
      cells += '\x07';
    }
  }
  ASSERT_GT(cells.size(), 1024u * 1024);
  pagertest::WriteFile(path, cells);
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"j"});
  RunScriptedPager({path.c_str()}, false);
  const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), kColumns, kRows));
  EXPECT_EQ(rows[0], std::string(kColumns, 'B'));
  EXPECT_EQ(rows[kRows - 1].rfind(" big.bin  1/1  rows 2-10 of 5000", 0), 0u) << rows[kRows - 1];
}

TEST(PagerTest, QuitAndEscapeGiveTheTerminalBack) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(30));
  const std::vector<std::string> quits[] = {{"q"}, {"\x1b"}, {"j", "q"}};
  for (const std::vector<std::string>& keys : quits) {
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
    TypeKeys(keys);
    const pagertest::PagerRun run = RunScriptedPager({path.c_str()}, false);
    EXPECT_EQ(run.Result.End, scripted::RunEnd::Returned) << keys[0];
    EXPECT_EQ(run.End.Code, 0) << keys[0];
    EXPECT_TRUE(scripted::IsTerminalRestored()) << keys[0];
    const std::string bytes = SentBytes();
    EXPECT_EQ(bytes.find("\x1b[?1049h"), 0u) << "the alternate screen first";
    EXPECT_NE(bytes.rfind(kLeaveAlternateScreen), std::string::npos) << keys[0];
    EXPECT_NE(bytes.rfind(kMouseOff), std::string::npos) << keys[0];
    EXPECT_GT(bytes.rfind("\x1b[?25h"), bytes.rfind("\x1b[?25l")) << "the cursor shown again";
  }
}

TEST(PagerTest, CtrlCAndInterruptEndWith130AndGiveTheTerminalBack) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(30));
  for (int way = 0; way < 2; ++way) {
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
    if (way == 0) {
      TypeKeys({"\x03"});
    } else {
      scripted::CtrlBreak(scripted::At(scripted::Ms(100)));
    }
    const pagertest::PagerRun run = RunScriptedPager({path.c_str()}, false);
    EXPECT_EQ(run.End.Code, pager::kInterruptExitCode) << way;
    EXPECT_TRUE(scripted::IsTerminalRestored()) << way;
    EXPECT_NE(SentBytes().rfind(kLeaveAlternateScreen), std::string::npos) << way;
  }
}

TEST(PagerTest, CtrlZLeavesTheScreenAndRedrawsWholeAfterwards) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(30));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"j", "\x1a"});
  RunScriptedPager({path.c_str()}, false);
  EXPECT_EQ(scripted::SuspendCount(), 1);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_GE(frames.size(), 3u);
  // After the suspension: the alternate screen again, and a whole frame at the same place.
  size_t resumed = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].Bytes.find(kLeaveAlternateScreen) != std::string::npos) resumed = i + 1;
  }
  ASSERT_GT(resumed, 0u);
  const std::string after = SentBytes(resumed);
  EXPECT_NE(after.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(TextRows(*ShowBytes(after, kColumns, kRows))[0], "Row 001");
}

TEST(PagerTest, ResizeRedrawsAtTheNewSizeAtOnce) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(60));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"G"});
  scripted::Resize(scripted::At(scripted::Ms(500)), 100, 20);
  RunScriptedPager({path.c_str()}, false);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_FALSE(frames.empty());
  const scripted::Frame& last = frames.back();
  EXPECT_EQ(last.TimeNs, scripted::Ms(500)) << "drawn as the resize came";
  EXPECT_NE(last.Bytes.find("\x1b[2J"), std::string::npos) << "drawn whole";
  const std::vector<std::string> rows = TextRows(*ShowBytes(last.Bytes, 100, 20));
  // At the bottom before, and at the bottom still with 19 rows.
  EXPECT_EQ(rows[0], "Row 041");
  EXPECT_EQ(rows[18], "Row 059");
  EXPECT_EQ(rows[19], " tall.ans  1/1  rows 42-60 of 60");
}

TEST(PagerTest, UnreadableFileShowsItsErrorAndNextAndQuitStillWork) {
  testsupport::TempFolder folder;
  const std::string good = folder.Path + "/good.ans";
  const std::string missing = folder.Path + "/missing.ans";
  const std::string unknown = folder.Path + "/noise.dat";
  pagertest::WriteFile(good, pagertest::MakeTallArt(5));
  pagertest::WriteFile(unknown, std::string("\x01\x02\x03 plain bytes", 16));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"n"});
  RunScriptedPager({missing.c_str(), unknown.c_str(), good.c_str()}, false);
  std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), kColumns, kRows));
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[kRows - 1].rfind(" noise.dat  2/3  not a screen image nor art", 0), 0u) << rows[kRows - 1];

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"j"});
  RunScriptedPager({missing.c_str(), good.c_str()}, false);
  rows = TextRows(*ShowBytes(SentBytes(), kColumns, kRows));
  EXPECT_EQ(rows[kRows - 1].rfind(" missing.ans  1/2  cannot open", 0), 0u) << rows[kRows - 1];

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"n", "n", "p", "n", "q"});
  const pagertest::PagerRun run = RunScriptedPager({missing.c_str(), good.c_str()}, false);
  EXPECT_EQ(run.Result.End, scripted::RunEnd::Returned);
  EXPECT_EQ(run.End.Code, 0);
}

TEST(PagerTest, FolderWithoutArtSaysSoAndEndsWithZero) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/notes.dat", std::string("\x01\x02 nothing", 10));
  const pagertest::PagerRun run = RunScriptedPager({folder.Path.c_str()}, true);
  EXPECT_EQ(run.End.Code, 0);
  EXPECT_STREQ(run.End.Problem.Text, "no art or screen images here");
  EXPECT_TRUE(scripted::Frames().empty()) << "the terminal is not taken";
}

TEST(PagerTest, NoTerminalIsRefused) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(5));
  scripted::SetNoTerminal();
  const pagertest::PagerRun run = RunScriptedPager({path.c_str()}, false);
  EXPECT_EQ(run.End.Code, host::kNoTerminalExitCode);
  EXPECT_STREQ(run.End.Problem.Text, "needs a terminal: standard input and output must be a terminal");
  EXPECT_TRUE(scripted::Frames().empty());
}

TEST(PagerTest, ListShowsTheFolderAndEnterOpensQGoesBack) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/a-tall.ans", pagertest::MakeTallArt(40));
  pagertest::WriteFile(folder.Path + "/b-noise.dat", std::string("\x01\x02 nothing", 10));
  pagertest::WriteFile(folder.Path + "/c-short.ans", pagertest::MakeTallArt(3));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 100, kRows);
  TypeKeys({"\x1b[B", "\r", "j"});
  RunScriptedPager({folder.Path.c_str()}, true);
  std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), 100, kRows));
  EXPECT_EQ(rows[0], "Row 000") << "c-short.ans opened, three rows";
  EXPECT_EQ(rows[kRows - 1], " c-short.ans  2/2  rows 1-3 of 3");

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 100, kRows);
  TypeKeys({"\x1b[B", "\r", "q"});
  const pagertest::PagerRun run = RunScriptedPager({folder.Path.c_str()}, true);
  EXPECT_EQ(run.Result.End, scripted::RunEnd::ScriptExhausted) << "q in a file goes back to the list";
  rows = TextRows(*ShowBytes(SentBytes(), 100, kRows));
  const std::vector<std::string> expected = {
      " Name                      Kind         Size        Title                               Author",
      " a-tall.ans                ANSI         80x40",
      " c-short.ans               ANSI         80x3",
      "",
      "",
      "",
      "",
      "",
      "",
      " c-short.ans  2/2  Enter opens, ? help, q quits",
  };
  EXPECT_EQ(rows, expected);
}

// The list names an ansimation so: art that draws over its screen, to be watched with --baud.
TEST(PagerTest, ListMarksAnAnsimation) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/a-plain.ans", pagertest::MakeTallArt(30));
  pagertest::WriteFile(folder.Path + "/b-moving.ans", pagertest::MakeTallArt(30) + "\x1b[HAgain");
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 100, kRows);
  TypeKeys({"q"});
  RunScriptedPager({folder.Path.c_str()}, true);
  const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), 100, kRows));
  EXPECT_EQ(rows[1], " a-plain.ans               ANSI         80x30");
  EXPECT_EQ(rows[2], " b-moving.ans              ansimation   80x30");
}

// An archive damaged past its first members lists those and says, on the
// status line, why the rest are not listed; back up in the folder, the
// folder's line is its own again.
TEST(PagerTest, ArchiveListedInPartSaysWhy) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/a.ans", pagertest::MakeTallArt(3));
  pagertest::WriteFile(folder.Path + "/b.ans", pagertest::MakeTallArt(4));
  // Cut inside b.ans's header: a.ans (a header and a block) is whole.
  const std::string make = "cd '" + folder.Path + "' && tar -cf whole.tar a.ans b.ans && head -c 1300 whole.tar > cut.tar" +
                           " && rm whole.tar a.ans b.ans";
  ASSERT_EQ(std::system(make.c_str()), 0);
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 160, kRows);
  TypeKeys({"\r", "\x7f"});
  RunScriptedPager({folder.Path.c_str()}, true);
  const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), 160, kRows));
  EXPECT_EQ(rows[kRows - 1], " cut.tar  1/1  Enter opens, ? help, q quits") << "Backspace went back up";

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 160, kRows);
  TypeKeys({"\r"});
  RunScriptedPager({folder.Path.c_str()}, true);
  const std::vector<std::string> inside = TextRows(*ShowBytes(SentBytes(), 160, kRows));
  EXPECT_EQ(inside[1], " a.ans                     ANSI         80x3");
  EXPECT_EQ(inside[2], "");
  EXPECT_EQ(inside[kRows - 1].rfind(" a.ans  1/1, the rest not listed: damaged: Truncated", 0), 0u) << inside[kRows - 1];
}

// A folder's list holds its pieces alone, in name order whatever order the
// directory gives them in, up to the list's limit, and says when the folder
// holds more: before, 1,024 files of any kind were taken in directory order
// and the pieces among them shown ("1/1024" of 1,300; 9 of 10 pieces among
// 1,100 notes).
TEST(PagerTest, FolderListsEveryPieceInNameOrderAndSaysWhereItStops) {
  struct Case {
    const char* Name;
    int Pieces;
    int Notes;
    std::string FirstRow;  // the list's first name and the status line after G
    std::string LastStatus;
  };
  const Case cases[] = {
      {"1,300 pieces", 1300, 0, " p000000.ans", " p001299.ans  1300/1300  Enter opens, ? help, q quits"},
      {"10 pieces among 1,100 notes", 10, 1100, " p000000.ans", " p000009.ans  10/10  Enter opens, ? help, q quits"},
      {"one piece past the limit", pager::kMaxFiles + 1, 0, " p000000.ans",
       " p032766.ans  32767/32767, the first by name: the folder holds more  Enter opens, ? help, q quits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testsupport::TempFolder folder;
    // Made last first, so that no directory order is name order by chance.
    for (int i = c.Pieces - 1; i >= 0; --i) {
      char name[32];
      std::snprintf(name, sizeof name, "/p%06d.ans", i);
      pagertest::WriteFile(folder.Path + name, "x");
    }
    for (int i = 0; i < c.Notes; ++i) {
      pagertest::WriteFile(folder.Path + "/n" + std::to_string(i) + ".dat", std::string("\x01\x02 nothing", 10));
    }
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
    TypeKeys({"G"});
    RunScriptedPager({folder.Path.c_str()}, true);
    const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), 120, kRows));
    EXPECT_EQ(rows[kRows - 1], c.LastStatus);
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
    TypeKeys({});
    RunScriptedPager({folder.Path.c_str()}, true);
    EXPECT_EQ(TextRows(*ShowBytes(SentBytes(), 120, kRows))[1].substr(0, c.FirstRow.size()), c.FirstRow);
  }
}

// A file over the loader's read limit is refused as every command refuses
// it, the size and the limit on the status line; n, p and q still work and
// q ends with 0, as for any file that cannot be shown. A folder's list
// leaves such a file out, as it leaves out every file it cannot show.
TEST(PagerTest, FileOverTheReadLimitIsNamedAndAFolderLeavesItOut) {
  testsupport::TempFolder folder;
  const std::string big = folder.Path + "/big.ans";
  const std::string good = folder.Path + "/good.ans";
  pagertest::WriteFile(big, "x");
  ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(art::kMaxArtFileBytes) + 1), 0);
  pagertest::WriteFile(good, pagertest::MakeTallArt(5));
  constexpr int kWide = 120;
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kWide, kRows);
  TypeKeys({"q"});
  pagertest::PagerRun run = RunScriptedPager({big.c_str(), good.c_str()}, false);
  EXPECT_EQ(run.Result.End, scripted::RunEnd::Returned);
  EXPECT_EQ(run.End.Code, 0);
  std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), kWide, kRows));
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[kRows - 1], " big.ans  1/2  " + std::to_string(art::kMaxArtFileBytes + 1) + " bytes, more than the " +
                                 std::to_string(art::kMaxArtFileBytes) + " bytes (32 MiB) a file may have");

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kWide, kRows);
  TypeKeys({"n"});
  RunScriptedPager({big.c_str(), good.c_str()}, false);
  rows = TextRows(*ShowBytes(SentBytes(), kWide, kRows));
  EXPECT_EQ(rows[0], "Row 000") << "n after the refused file";
  EXPECT_EQ(rows[kRows - 1], " good.ans  2/2  rows 1-5 of 5");

  // The folder holding both lists good.ans alone.
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kWide, kRows);
  TypeKeys({});
  run = RunScriptedPager({folder.Path.c_str()}, true);
  EXPECT_EQ(run.Result.End, scripted::RunEnd::ScriptExhausted);
  rows = TextRows(*ShowBytes(SentBytes(), kWide, kRows));
  EXPECT_EQ(rows[1].substr(0, 9), " good.ans");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[kRows - 1], " good.ans  1/1  Enter opens, ? help, q quits");

  // Holding it alone, the folder has no art: said, and 0, the terminal not taken.
  ASSERT_EQ(unlink(good.c_str()), 0);
  run = RunScriptedPager({folder.Path.c_str()}, true);
  EXPECT_EQ(run.End.Code, 0);
  EXPECT_STREQ(run.End.Problem.Text, "no art or screen images here");
  EXPECT_TRUE(scripted::Frames().empty());
}

// The erase and clear patterns of the bench, 1 MB each.
struct HostilePattern {
  const char* Name;
  const char* Unit;
};
const HostilePattern kHostilePatterns[] = {
    {"below", "\x1b[J"},
    {"above", "\x1b[13;40H\x1b[1J"},
    {"clear", "\x1b[2J"},
    {"tall_clear", "\x1b[9999Bx\x1b[2J"},
    {"below_in_blue", "\x1b[44m\x1b[J"},
    {"below_then_above", "\x1b[13;40H\x1b[J\x1b[1J"},
    {"lines", "\x1b[K\x1b[1K\x1b[2K"},
};

// `unit` over and over, up to 1 MB.
std::string RepeatToAMegabyte(const std::string& unit) {
  std::string bytes;
  while (bytes.size() + unit.size() <= 1'000'000) bytes += unit;
  return bytes;
}

// q and Ctrl-C typed before a hostile file's load begins wait for it and
// are answered at once after it: the piece's one frame, then the terminal
// given back, with 0 for q and 130 for Ctrl-C. The load is bounded by the
// cells it writes, no more than the bytes and the canvas (the art's 80
// columns by at most the rows read), where erases of 25 rows each once
// wrote 2,000 cells an `ESC [ J`. (The load takes no virtual time; bench/run
// times it, and a key's answer during it, on a real terminal.)
TEST(PagerTest, QAndCtrlCTypedDuringAHostileLoadEndThePager) {
  testsupport::TempFolder folder;
  struct Key {
    const char* Bytes;
    int Code;
  };
  const Key keys[] = {{"q", 0}, {"\x03", pager::kInterruptExitCode}};
  for (const HostilePattern& pattern : kHostilePatterns) {
    const std::string path = folder.Path + "/" + pattern.Name + ".ans";
    pagertest::WriteFile(path, RepeatToAMegabyte(pattern.Unit));
    for (const Key& key : keys) {
      SCOPED_TRACE(std::string(pattern.Name) + (key.Code == 0 ? ", q" : ", Ctrl-C"));
      scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
      scripted::Type(scripted::At(0), key.Bytes);
      const pagertest::PagerRun run = RunScriptedPager({path.c_str()}, false);
      EXPECT_EQ(run.Result.End, scripted::RunEnd::Returned);
      EXPECT_EQ(run.End.Code, key.Code);
      EXPECT_TRUE(scripted::IsTerminalRestored());
      EXPECT_EQ(run.Result.EndNs, 0) << "answered without waiting";
      EXPECT_LE(art::CountLastArtCellWrites(), uint64_t{1'000'000} + uint64_t{kColumns} * art::kMaxRows);
      const std::string bytes = SentBytes();
      const size_t status = bytes.find(std::string(pattern.Name) + ".ans  1/1  ");
      const size_t leave = bytes.find(kLeaveAlternateScreen);
      ASSERT_NE(status, std::string::npos) << "the piece's frame";
      ASSERT_NE(leave, std::string::npos);
      EXPECT_LT(status, leave) << "the frame, then the way out";
      EXPECT_EQ(bytes.size() - leave, std::strlen(kLeaveAlternateScreen)) << "nothing after the way out";
    }
  }
}

}  // namespace

namespace {

// The digits the picture rows show (the status line left out).
int CountShownDigits(const testing_terminal::Emulator& emulator) {
  int count = 0;
  for (int row = 0; row + 1 < emulator.Rows; ++row) {
    for (int column = 0; column < emulator.Columns; ++column) {
      const char32_t glyph = testing_terminal::ReadGlyph(emulator, column, row);
      count += glyph >= U'0' && glyph <= U'9' ? 1 : 0;
    }
  }
  return count;
}

// At N baud the picture shows N / 10 bytes a second, frame by frame on the
// virtual clock; a key shows the whole picture at once.
TEST(PagerTest, BaudPlaysTheBytesAtTheLineSpeed) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/digits.ans";
  std::string digits;
  for (int i = 0; i < 60; ++i) digits += "0123456789";
  pagertest::WriteFile(path, digits);
  const int bauds[] = {300, 2400};
  for (int baud : bauds) {
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
    scripted::Type(scripted::At(scripted::Ms(1500)), "x");
    RunScriptedPager({path.c_str()}, false, baud);
    const std::vector<scripted::Frame>& frames = scripted::Frames();
    auto emulator = testing_terminal::OpenEmulator(kColumns, kRows);
    int checked = 0;
    for (const scripted::Frame& frame : frames) {
      testing_terminal::FeedEmulator(*emulator, frame.Bytes);
      if (frame.TimeNs >= scripted::Ms(1500)) break;
      const int64_t due = frame.TimeNs * baud / 10 / 1'000'000'000;
      EXPECT_EQ(CountShownDigits(*emulator), std::min<int64_t>(due, 600)) << baud << " baud at " << frame.TimeNs;
      ++checked;
    }
    EXPECT_GT(checked, 20) << baud;
    // At 300 baud 45 bytes came in 1.5 s; at 2400 the 600 bytes took 2.5 s. The key shows them all.
    EXPECT_EQ(CountShownDigits(*emulator), 600) << baud;
    EXPECT_EQ(TextRows(*emulator)[kRows - 1], " digits.ans  1/1  rows 1-8 of 8") << baud;
  }
}

// Playback ends by itself once the bytes are in, with the final picture.
TEST(PagerTest, BaudPlaybackEndsWithTheFinalPicture) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  const std::string art = pagertest::MakeTallArt(30);
  pagertest::WriteFile(path, art);
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  RunScriptedPager({path.c_str()}, false, 9600);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_FALSE(frames.empty());
  // 960 bytes a second: the last frame comes when the last byte has.
  EXPECT_GE(frames.back().TimeNs, static_cast<int64_t>(art.size()) * 1'000'000'000 / 960 - scripted::Ms(20));
  EXPECT_LE(frames.back().TimeNs, static_cast<int64_t>(art.size()) * 1'000'000'000 / 960 + scripted::Ms(40));
  const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), kColumns, kRows));
  // The view stays with the last rows, as a terminal's would.
  EXPECT_EQ(rows[kRows - 1], " tall.ans  1/1  rows 22-30 of 30");
  EXPECT_EQ(rows[0], "Row 021");
  // During playback the view followed the rows as they came: some frame showed the end of the art.
  bool isEndSeen = false;
  auto emulator = testing_terminal::OpenEmulator(kColumns, kRows);
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    testing_terminal::FeedEmulator(*emulator, frames[i].Bytes);
    isEndSeen |= TextRows(*emulator)[kRows - 2] == "Row 029";
  }
  EXPECT_TRUE(isEndSeen);
}

// With a scroll region, a row's scroll sends the terminal's scroll and the
// new row; the screen is the one a terminal without it ends on.
TEST(PagerTest, RowScrollIsTheTerminalsScrollAndTheNewRow) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(60));
  const std::vector<std::string> keys = {"j", "j", "\x1b[<65;1;1M", "k", "G", "\x1b[5~"};
  scripted::SetTerminal(terminal::ColourDepth::Colour256, kColumns, kRows);
  TypeKeys(keys);
  RunScriptedPager({path.c_str()}, false);
  const std::vector<std::string> plainScreen = testing_terminal::DescribeScreen(*ShowBytes(SentBytes(), kColumns, kRows));
  const size_t plainFirstStep = scripted::Frames().at(2).Bytes.size();

  scripted::SetTerminal(terminal::ColourDepth::Colour256, kColumns, kRows);
  scripted::SetTerminalFeatures({true, true}, {true, true, false});
  TypeKeys(keys);
  RunScriptedPager({path.c_str()}, false);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_GE(frames.size(), 3u);
  // Frame 0: the alternate screen; 1: the picture; 2: after j.
  const std::string& step = frames[2].Bytes;
  EXPECT_EQ(step.rfind("\x1b[1;9r\x1b[S\x1b[r", 0), 0u) << "the band of picture rows scrolled";
  EXPECT_LT(step.size(), 120u) << "the new row and the status line's numbers";
  EXPECT_LT(step.size() * 2, plainFirstStep);
  EXPECT_EQ(testing_terminal::DescribeScreen(*ShowBytes(SentBytes(), kColumns, kRows)), plainScreen);
}

// Keys that arrive while a frame is still on its way are folded into the next frame.
TEST(PagerTest, KeysDuringASlowFrameFoldIntoTheNextOne) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(60));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  scripted::SetOutputRate(1);  // a byte a millisecond: the first picture takes over a second
  for (int i = 0; i < 5; ++i) scripted::Type(scripted::At(scripted::Ms(100 + 10 * i)), "j");
  RunScriptedPager({path.c_str()}, false);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  // The alternate screen, the first picture, then one frame for all five keys.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(TextRows(*ShowBytes(SentBytes(), kColumns, kRows))[0], "Row 005");
}

}  // namespace

namespace {

// The list's SAUCE columns, the status line's title and author, and the SAUCE panel.
TEST(PagerTest, SauceTitleAndAuthorInTheListTheStatusLineAndThePanel) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/dragon.ans",
                       pagertest::AddSauce(pagertest::MakeTallArt(12), "Red Dragon", "Ansimaster", 80, 12));
  pagertest::WriteFile(folder.Path + "/plain.ans", pagertest::MakeTallArt(2));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
  RunScriptedPager({folder.Path.c_str()}, true);
  std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), 120, kRows));
  EXPECT_EQ(rows[1], " dragon.ans                ANSI         80x12       Red Dragon                          Ansimaster");
  EXPECT_EQ(rows[2], " plain.ans                 ANSI         80x2");

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
  TypeKeys({"\r"});
  RunScriptedPager({folder.Path.c_str()}, true);
  rows = TextRows(*ShowBytes(SentBytes(), 120, kRows));
  EXPECT_EQ(rows[kRows - 1], " dragon.ans  1/2  rows 1-9 of 12  Red Dragon by Ansimaster");

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
  TypeKeys({"\r", "i"});
  RunScriptedPager({folder.Path.c_str()}, true);
  rows = TextRows(*ShowBytes(SentBytes(), 120, kRows));
  std::string panel;
  for (const std::string& row : rows) panel += row + "\n";
  EXPECT_NE(panel.find("Title    Red Dragon"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Author   Ansimaster"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Group    group"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Date     20261225"), std::string::npos) << panel;

  // The next key closes the panel and does nothing else.
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
  TypeKeys({"\r", "i", "j"});
  RunScriptedPager({folder.Path.c_str()}, true);
  rows = TextRows(*ShowBytes(SentBytes(), 120, kRows));
  EXPECT_EQ(rows[0], "Row 000");
  EXPECT_EQ(rows[4], "Row 004");
}

// The help panel over the picture, until the next key.
TEST(PagerTest, HelpPanelShowsTheKeysUntilTheNextKey) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/tall.ans";
  pagertest::WriteFile(path, pagertest::MakeTallArt(60));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, 16);
  TypeKeys({"?"});
  RunScriptedPager({path.c_str()}, false);
  std::string shown;
  for (const std::string& row : TextRows(*ShowBytes(SentBytes(), kColumns, 16))) shown += row + "\n";
  EXPECT_NE(shown.find("Space, PgDn     a screen down"), std::string::npos) << shown;

  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, 16);
  TypeKeys({"?", "q"});
  const pagertest::PagerRun run = RunScriptedPager({path.c_str()}, false);
  EXPECT_EQ(run.Result.End, scripted::RunEnd::ScriptExhausted) << "q closed the panel only";
  EXPECT_EQ(TextRows(*ShowBytes(SentBytes(), kColumns, 16))[3], "Row 003");
}

// Art wider than the terminal scrolls sideways, and the status line says which columns show.
TEST(PagerTest, WideArtScrollsSideways) {
  testsupport::TempFolder folder;
  std::string wide;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 160; ++column) wide += static_cast<char>('A' + column / 8 % 26);
  }
  pagertest::WriteFile(folder.Path + "/wide.ans", pagertest::AddSauce(wide, "Wide", "W", 160, 3));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
  TypeKeys({"\x1b[C", "\x1b[C", "\x1b[D"});
  RunScriptedPager({(folder.Path + "/wide.ans").c_str()}, false);
  const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), kColumns, kRows));
  EXPECT_EQ(rows[0].substr(0, 9), "BBBBBBBBC");
  EXPECT_EQ(rows[kRows - 1], " wide.ans  1/1  rows 1-3 of 3, columns 9-88 of 160  Wide by W");
}

}  // namespace

namespace {

// An XBin of 4 x 2 cells with its own palette (colour c is 6-bit red 4c+3,
// green 63-4c, blue c) and, with `isIce`, iCE colours (its non-blink flag).
std::string MakeXBin(bool isIce) {
  std::string xbin = "XBIN\x1a";
  xbin += std::string("\x04\x00\x02\x00\x10", 5);  // 4 x 2, font height 16
  xbin += static_cast<char>(0x01 | (isIce ? 0x08 : 0x00));  // a palette; non-blink when iCE
  for (int colour = 0; colour < 16; ++colour) {
    xbin += static_cast<char>(colour * 4 + 3);
    xbin += static_cast<char>(63 - colour * 4);
    xbin += static_cast<char>(colour);
  }
  const uint8_t attributes[8] = {0x1E, 0x2D, 0x3C, 0x4B, 0x9E, 0xA1, 0xF0, 0x07};
  for (uint8_t attribute : attributes) {
    xbin += 'X';
    xbin += static_cast<char>(attribute);
  }
  return xbin;
}

// An XBin's own palette shows exactly at 24-bit colour, by its nearest
// entries at 256; iCE makes bit 7 a bright background, without it bit 7 blinks.
TEST(PagerTest, XBinPaletteAndIceShowAsMade) {
  testsupport::TempFolder folder;
  for (bool isIce : {false, true}) {
    const std::string path = folder.Path + (isIce ? "/ice.xb" : "/blink.xb");
    const std::string xbin = MakeXBin(isIce);
    pagertest::WriteFile(path, xbin);
    static art::Canvas canvas;
    static art::LoadReport report;
    ASSERT_TRUE(art::ReadCanvas(path.c_str(), reinterpret_cast<const uint8_t*>(xbin.data()), xbin.size(), {}, canvas,
                                report)) << report.Problem.Text;
    ASSERT_TRUE(canvas.HasOwnPalette);
    ASSERT_EQ(canvas.IsIce, isIce);

    scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
    RunScriptedPager({path.c_str()}, false);
    auto emulator = ShowBytes(SentBytes(), kColumns, kRows);
    for (int cell = 0; cell < 8; ++cell) {
      const int column = cell % 4;
      const int row = cell / 4;
      const uint8_t attribute = art::AttrAt(canvas, column, row);
      VTermScreenCell shown = testing_terminal::ReadCell(*emulator, column, row);
      vterm_screen_convert_color_to_rgb(emulator->Screen, &shown.fg);
      vterm_screen_convert_color_to_rgb(emulator->Screen, &shown.bg);
      const pcscreen::Rgb fg = canvas.Palette[attribute & 0x0F];
      const pcscreen::Rgb bg = canvas.Palette[isIce ? attribute >> 4 : (attribute >> 4) & 0x07];
      EXPECT_EQ(shown.fg.rgb.red, fg.Red) << cell;
      EXPECT_EQ(shown.fg.rgb.green, fg.Green) << cell;
      EXPECT_EQ(shown.fg.rgb.blue, fg.Blue) << cell;
      EXPECT_EQ(shown.bg.rgb.red, bg.Red) << cell;
      EXPECT_EQ(shown.bg.rgb.green, bg.Green) << cell;
      EXPECT_EQ(shown.bg.rgb.blue, bg.Blue) << cell;
      EXPECT_EQ(shown.attrs.blink != 0, !isIce && (attribute & 0x80) != 0) << cell;
    }

    scripted::SetTerminal(terminal::ColourDepth::Colour256, kColumns, kRows);
    RunScriptedPager({path.c_str()}, false);
    const std::string bytes = SentBytes();
    for (int colour : {0x0E, 0x0D, 0x0C, 0x01}) {
      const std::string sgr = "38;5;" + std::to_string(terminal::FindNearestXterm256(canvas.Palette[colour]));
      EXPECT_NE(bytes.find(sgr), std::string::npos) << colour;
    }
  }
}

// The SGR parameters of `bytes`, in order; an SGR without any is a 0.
std::vector<int> CollectSgrParams(const std::string& bytes) {
  std::vector<int> params;
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
    size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    if (end == bytes.size() || bytes[end] != 'm') continue;
    const std::string text = bytes.substr(at + 2, end - at - 2) + ";";
    if (text == ";") params.push_back(0);
    for (size_t from = 0, semicolon = text.find(';'); semicolon != std::string::npos && text.size() > 1;
         from = semicolon + 1, semicolon = text.find(';', from)) {
      params.push_back(semicolon == from ? 0 : std::stoi(text.substr(from, semicolon - from)));
    }
  }
  return params;
}

// view under TERM=rxvt-unicode without COLORTERM (16 colours): blinking
// cells go out steady in their own colours, as the console sends them,
// since rxvt shows SGR 5 over a background of 40-47 as the bright
// background. Under xterm they blink.
TEST(PagerTest, BlinkingArtUnderRxvtAt16ColoursIsSentSteady) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/blink.ans";
  pagertest::WriteFile(path, "\x1b[0;1;5;33;44mBLINK\x1b[0m plain\r\n");
  struct Case {
    const char* Term;
    bool IsBlinkSent;
  };
  for (const Case& c : {Case{"rxvt-unicode", false}, Case{"rxvt", false}, Case{"xterm", true}}) {
    SCOPED_TRACE(c.Term);
    const terminal::TerminalEnvironment environment = {nullptr, nullptr, c.Term, nullptr, nullptr};
    const terminal::ColourDepth depth = terminal::DetectColourDepth(environment);
    ASSERT_EQ(depth, terminal::ColourDepth::Ansi16);
    scripted::SetTerminal(depth, kColumns, kRows);
    scripted::SetTerminalFeatures(terminal::DetectTerminalFeatures(environment),
                                  terminal::DetectScrollFeatures(environment));
    RunScriptedPager({path.c_str()}, false);  // the script ends with the picture on the screen
    const std::vector<int> params = CollectSgrParams(SentBytes());
    EXPECT_EQ(std::count(params.begin(), params.end(), 5) > 0, c.IsBlinkSent);
    // The cells in their own colours: bright yellow on blue, not on bright blue.
    auto emulator = ShowBytes(SentBytes(), kColumns, kRows);
    VTermScreenCell cell = testing_terminal::ReadCell(*emulator, 0, 0);
    EXPECT_EQ(cell.attrs.blink != 0, c.IsBlinkSent);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
    EXPECT_EQ(cell.bg.indexed.idx, 4);
    EXPECT_EQ(cell.fg.indexed.idx, 11);
  }
}

}  // namespace

namespace {

// Random keys, wheel steps and resizes (tiny and huge terminals among them)
// on a folder of pieces: every run ends in a state the terminal can show,
// with nothing but well-formed sequences and UTF-8 sent, and the last frame
// of each size shows its status line on its last row.
TEST(PagerTest, RandomKeysAndResizesKeepTheScreenWhole) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/a.ans", pagertest::MakeTallArt(70));
  pagertest::WriteFile(folder.Path + "/b.ans", pagertest::AddSauce(std::string(300, 'w'), "Wide", "W", 150, 2));
  pagertest::WriteFile(folder.Path + "/c.ans", pagertest::MakeTallArt(1));
  const char* const kKeys[] = {"j", "k", " ", "b", "g", "G", "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[5~",
                               "\x1b[6~", "n", "p", "i", "?", "\r", "q", "\x1b[<64;1;1M", "\x1b[<65;1;1M", "x"};
  const int kSizes[][2] = {{1, 1}, {2, 2}, {10, 3}, {80, 25}, {133, 50}, {600, 300}};
  uint32_t seed = 2026;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int run = 0; run < 40; ++run) {
    const int* start = kSizes[next(6)];
    scripted::SetTerminal(run % 2 == 0 ? terminal::ColourDepth::TrueColour : terminal::ColourDepth::Monochrome,
                          start[0], start[1]);
    scripted::SetTerminalFeatures({run % 3 == 0, run % 4 != 0}, {run % 5 != 0, run % 2 == 0, true});
    int columns = start[0];
    int rows = start[1];
    int64_t at = 0;
    for (int step = 0; step < 30; ++step) {
      at += scripted::Ms(1 + next(60));
      if (next(8) == 0) {
        const int* size = kSizes[next(6)];
        scripted::Resize(scripted::At(at), size[0], size[1]);
        columns = size[0];
        rows = size[1];
      } else {
        // Quits come rarely, so that runs go on long enough to matter.
        const char* key = kKeys[next(sizeof kKeys / sizeof kKeys[0])];
        if (key[0] == 'q' && next(4) != 0) key = "j";
        scripted::Type(scripted::At(at), key);
      }
    }
    const std::string folderPath = folder.Path;
    const pagertest::PagerRun result = RunScriptedPager({folderPath.c_str()}, true);
    ASSERT_NE(result.Result.End, scripted::RunEnd::Spinning) << run;
    std::string bytes = SentBytes();
    for (const char* index : {"\x1b" "D", "\x1b" "M"}) {
      for (size_t found = bytes.find(index); found != std::string::npos; found = bytes.find(index)) bytes.erase(found, 2);
    }
    ASSERT_EQ(testing_terminal::CheckTerminalBytes(bytes, false), "") << run;
    // The frames since the last whole one, on a terminal of the last size, end on a status line.
    size_t whole = 0;
    const std::vector<scripted::Frame>& frames = scripted::Frames();
    for (size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].Bytes.find("\x1b[2J") != std::string::npos) whole = i;
    }
    if (result.Result.End == scripted::RunEnd::Returned || columns < 20 || rows < 2) continue;
    const auto emulator = ShowBytes(SentBytes(whole), std::min(columns, terminal::kMaxGridColumns),
                                    std::min(rows, terminal::kMaxGridRows));
    const std::string status = TextRows(*emulator).back();
    EXPECT_TRUE(status.rfind(" a.ans", 0) == 0 || status.rfind(" b.ans", 0) == 0 || status.rfind(" c.ans", 0) == 0)
        << run << ": " << status;
  }
}

}  // namespace

namespace {

// Playback takes the width SAUCE states from the first byte on, and plays
// the art only: its SAUCE record takes no time on the line.
TEST(PagerTest, BaudPlaysTheArtAtItsSauceWidthWithoutTheRecord) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/wide.ans";
  std::string art;
  for (int i = 0; i < 100; ++i) art += static_cast<char>('0' + i % 10);
  pagertest::WriteFile(path, pagertest::AddSauce(art, "Wide", "W", 100, 1));
  scripted::SetTerminal(terminal::ColourDepth::TrueColour, 120, kRows);
  RunScriptedPager({path.c_str()}, false, 300);
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_FALSE(frames.empty());
  // 100 bytes at 30 a second: done after 3.33 s, not after the 229 bytes of the whole file.
  EXPECT_LE(frames.back().TimeNs, scripted::Ms(3400));
  auto emulator = testing_terminal::OpenEmulator(120, kRows);
  for (const scripted::Frame& frame : frames) {
    testing_terminal::FeedEmulator(*emulator, frame.Bytes);
    // One row of up to 100 digits all along: never wrapped at 80.
    EXPECT_EQ(TextRows(*emulator)[1], "") << frame.TimeNs;
  }
  EXPECT_EQ(TextRows(*emulator)[0], art);
}

}  // namespace

namespace {

// The list's chosen row stands out at every depth: black on light grey in
// colour, reverse video on a monochrome terminal, as the status line.
TEST(PagerTest, ChosenRowStandsOutInColourAndMonochrome) {
  testsupport::TempFolder folder;
  pagertest::WriteFile(folder.Path + "/a.ans", pagertest::MakeTallArt(3));
  pagertest::WriteFile(folder.Path + "/b.ans", pagertest::MakeTallArt(3));
  for (terminal::ColourDepth depth : {terminal::ColourDepth::TrueColour, terminal::ColourDepth::Monochrome}) {
    scripted::SetTerminal(depth, kColumns, kRows);
    TypeKeys({"j"});
    RunScriptedPager({folder.Path.c_str()}, true);
    auto emulator = ShowBytes(SentBytes(), kColumns, kRows);
    for (int row : {1, 2, kRows - 1}) {
      VTermScreenCell cell = testing_terminal::ReadCell(*emulator, 3, row);
      vterm_screen_convert_color_to_rgb(emulator->Screen, &cell.bg);
      const bool isChosen = row != 1;
      if (depth == terminal::ColourDepth::Monochrome) {
        EXPECT_EQ(cell.attrs.reverse != 0, isChosen) << row;
      } else {
        EXPECT_EQ(cell.bg.rgb.red, isChosen ? 0xAA : 0x00) << row;
      }
    }
  }
}

}  // namespace

namespace {

// view opens what png opens: 1.5 MB of ANSI art and a piece 4,000 columns wide, and G reaches the last row.
TEST(PagerTest, LargeAndWidePiecesOpen) {
  testsupport::TempFolder folder;
  const std::string large = folder.Path + "/large.ans";
  std::string art;
  int rowCount = 0;
  for (; art.size() < 1500 * 1000; ++rowCount) {
    char row[32];
    std::snprintf(row, sizeof row, "Row %06d", rowCount);
    art += std::string(row) + std::string(60, '.') + "\r\n";
  }
  pagertest::WriteFile(large, art);
  const std::string wide = folder.Path + "/wide.ans";
  std::string record(128, '\0');
  record.replace(0, 7, "SAUCE00");
  record[94] = 1;
  record[95] = 1;
  record[96] = static_cast<char>(4000 & 0xFF);
  record[97] = static_cast<char>(4000 >> 8);
  pagertest::WriteFile(wide, "wide\x1b[1;3995Hend\x1a" + record);
  struct Case {
    std::string Path;
    std::string Status;
  };
  char status[96];
  std::snprintf(status, sizeof status, " large.ans  1/1  rows %d-%d of %d", rowCount - 8, rowCount, rowCount);
  const Case cases[] = {{large, status}, {wide, " wide.ans  1/1  rows 1-1 of 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, kColumns, kRows);
    TypeKeys({"G"});
    const pagertest::PagerRun run = RunScriptedPager({c.Path.c_str()}, false);
    ASSERT_EQ(run.Result.End, scripted::RunEnd::ScriptExhausted);
    const std::vector<std::string> rows = TextRows(*ShowBytes(SentBytes(), kColumns, kRows));
    EXPECT_EQ(rows[kRows - 1].substr(0, c.Status.size()), c.Status);
  }
}

}  // namespace

namespace {

constexpr int kOwnColourRows = 30;

// xterm's colour `entry` of its cube (16-231).
pcscreen::Rgb FindCubeRgb(int entry) {
  constexpr uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int at = entry - 16;
  return {kLevels[at / 36], kLevels[at / 6 % 6], kLevels[at % 6]};
}

// Row r's own colours: cells 0 and 1 in red 150 + r on green 40 + r, by
// 38;2 and 48;2, which keep one attribute (red on black) on every row; cell
// 2 in xterm's cube entry 16 + r (38;5) on the same; cell 3 plain.
pcscreen::Rgb OwnForegroundOf(int row) { return {static_cast<uint8_t>(150 + row), 0, 0}; }
pcscreen::Rgb OwnBackgroundOf(int row) { return {0, static_cast<uint8_t>(40 + row), 80}; }

std::string MakeOwnColourArt() {
  std::string art;
  for (int row = 0; row < kOwnColourRows; ++row) {
    const pcscreen::Rgb fg = OwnForegroundOf(row);
    const pcscreen::Rgb bg = OwnBackgroundOf(row);
    art += "\x1b[38;2;" + std::to_string(fg.Red) + ";" + std::to_string(fg.Green) + ";" + std::to_string(fg.Blue) + "m";
    art += "\x1b[48;2;" + std::to_string(bg.Red) + ";" + std::to_string(bg.Green) + ";" + std::to_string(bg.Blue) + "m";
    art += "AB\x1b[38;5;" + std::to_string(16 + row) + "mC\x1b[0mD\r\n";
  }
  return art;
}

// Whether `shown`'s colour is `wanted` (24-bit) or xterm's entry `entry` (256) or ANSI colour `ansi` (16).
void ExpectColour(const testing_terminal::Emulator& emulator, VTermColor shown, terminal::ColourDepth depth,
                  const pcscreen::Rgb& wanted, int ansi, const std::string& where) {
  SCOPED_TRACE(where);
  if (depth == terminal::ColourDepth::TrueColour) {
    vterm_screen_convert_color_to_rgb(emulator.Screen, &shown);
    EXPECT_EQ(shown.rgb.red, wanted.Red);
    EXPECT_EQ(shown.rgb.green, wanted.Green);
    EXPECT_EQ(shown.rgb.blue, wanted.Blue);
    return;
  }
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown));
  const int entry = depth == terminal::ColourDepth::Colour256 ? terminal::FindNearestXterm256(wanted) : ansi;
  EXPECT_EQ(shown.indexed.idx, entry);
}

// Checks the picture rows of `emulator` against the art from row `top` on:
// its own colours at 24-bit, their nearest xterm entries at 256, the
// attribute's colours at 16.
void ExpectOwnColourRows(const testing_terminal::Emulator& emulator, const art::Canvas& canvas,
                         terminal::ColourDepth depth, int top) {
  for (int row = 0; row < kRows - 1; ++row) {
    const int artRow = top + row;
    for (int column = 0; column < 4; ++column) {
      const std::string where = "row " + std::to_string(artRow) + ", column " + std::to_string(column);
      const VTermScreenCell cell = testing_terminal::ReadCell(emulator, column, row);
      ASSERT_EQ(cell.chars[0], static_cast<uint32_t>("ABCD"[column])) << where;
      const uint8_t attribute = art::AttrAt(canvas, column, artRow);
      const bool isPlain = column == 3;
      const pcscreen::Rgb fg = isPlain ? pcscreen::kVgaColours[7].Exact
                               : column == 2 ? FindCubeRgb(16 + artRow)
                                             : OwnForegroundOf(artRow);
      const pcscreen::Rgb bg = isPlain ? pcscreen::kVgaColours[0].Exact : OwnBackgroundOf(artRow);
      // The plain cell's colours at 256 are the VGA's own entries.
      if (isPlain && depth == terminal::ColourDepth::Colour256) {
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
        EXPECT_EQ(cell.fg.indexed.idx, pcscreen::kVgaColours[7].Xterm256) << where;
        continue;
      }
      ExpectColour(emulator, cell.fg, depth, fg, pcscreen::AnsiOf(attribute & 0x0F), where + ", foreground");
      ExpectColour(emulator, cell.bg, depth, bg, pcscreen::AnsiOf((attribute >> 4) & 0x07), where + ", background");
    }
  }
}

// A piece in 24-bit and 256 colours shows its own colours at 24-bit colour
// and their nearest xterm entries at 256, and the attributes' 16 colours at
// 16; a scroll, by the terminal's own or by redrawing rows whose cells
// differ in their own colours only, keeps every row right.
TEST(PagerTest, OwnColoursShowAtEachDepthAndScrollRight) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path + "/own.ans";
  const std::string art = MakeOwnColourArt();
  pagertest::WriteFile(path, art);
  static art::Canvas canvas;
  static art::LoadReport report;
  ASSERT_TRUE(art::ReadCanvas(path.c_str(), reinterpret_cast<const uint8_t*>(art.data()), art.size(), {}, canvas,
                              report)) << report.Problem.Text;
  // Cells 0 and 1 have one attribute on every row: only their own colours tell the rows apart.
  for (int row = 1; row < kOwnColourRows; ++row) ASSERT_EQ(art::AttrAt(canvas, 0, row), art::AttrAt(canvas, 0, 0));

  struct Case {
    terminal::ColourDepth Depth;
    std::vector<std::string> Sgrs;  // in the first picture
  };
  const Case cases[] = {
      {terminal::ColourDepth::TrueColour, {"38;2;150;0;0", "48;2;0;40;80", "\x1b[38;2;0;0;0m"}},
      {terminal::ColourDepth::Colour256,
       {"38;5;" + std::to_string(terminal::FindNearestXterm256(OwnForegroundOf(0))),
        "48;5;" + std::to_string(terminal::FindNearestXterm256(OwnBackgroundOf(0))), "38;5;16"}},
      {terminal::ColourDepth::Ansi16, {"31;40"}},
  };
  struct ScrollWay {
    const char* Name;
    bool HasScroll;
  };
  for (const Case& c : cases) {
    for (const ScrollWay& way : {ScrollWay{"the terminal's scroll", true}, ScrollWay{"redrawn rows", false}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.Depth)) + ", " + way.Name);
      scripted::SetTerminal(c.Depth, kColumns, kRows);
      if (way.HasScroll) scripted::SetTerminalFeatures({true, true}, {true, true, false});
      RunScriptedPager({path.c_str()}, false);
      const std::string first = SentBytes();
      for (const std::string& sgr : c.Sgrs) EXPECT_NE(first.find(sgr), std::string::npos) << sgr;
      if (c.Depth == terminal::ColourDepth::Ansi16) {
        for (const char* extended : {"38;2", "48;2", "38;5", "48;5"}) {
          EXPECT_EQ(first.find(extended), std::string::npos) << extended;
        }
      }
      ExpectOwnColourRows(*ShowBytes(first, kColumns, kRows), canvas, c.Depth, 0);

      scripted::SetTerminal(c.Depth, kColumns, kRows);
      if (way.HasScroll) scripted::SetTerminalFeatures({true, true}, {true, true, false});
      TypeKeys({"j", "j", " ", "k", "\x1b[<65;1;1M"});  // rows 1, 2, 11, 10, 13
      RunScriptedPager({path.c_str()}, false);
      const std::vector<scripted::Frame>& frames = scripted::Frames();
      ASSERT_GE(frames.size(), 3u);
      if (way.HasScroll) {
        EXPECT_EQ(frames[2].Bytes.rfind("\x1b[1;9r\x1b[S\x1b[r", 0), 0u) << "scrolled by the terminal";
      }
      ExpectOwnColourRows(*ShowBytes(SentBytes(), kColumns, kRows), canvas, c.Depth, 13);
    }
  }
}

}  // namespace

// The viewer's main loop, run in real temporary directories on the scripted host.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "viewer/viewer.h"
#include "viewer_test_util.h"

namespace {

using namespace viewertest;
using scripted::RunEnd;

// Rows and column (0-based) where the number, name and kind are written.
constexpr int kNumberRow = 10;
constexpr int kNameRow = 12;
constexpr int kKindRow = 14;
constexpr int kValueColumn = 39;

struct ViewerTest : ::testing::Test {
  CurrentTempFolder Dir;
};

// The number, name and kind shown in the frame at `timeNs`.
std::vector<std::string> FrameTexts(int64_t timeNs) {
  return {TextAt(timeNs, kNumberRow, kValueColumn), TextAt(timeNs, kNameRow, kValueColumn),
          TextAt(timeNs, kKindRow, kValueColumn)};
}

TEST_F(ViewerTest, EmptyDirectoryEndsAtOnce) {
  WriteFile("notes.txt", {1, 2, 3});
  const scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.EndNs, 0) << "no key is waited for";
  EXPECT_EQ(scripted::ScreenRows()[0].substr(0, 20), " Reading Directory  ");
  // Once the terminal is given back, one line says that the viewer looked.
  EXPECT_EQ(scripted::StandardError(), "viewer: no *.scr or *.blk files in this folder\n");
  EXPECT_TRUE(scripted::IsRestoredBeforeOutput());
}

TEST_F(ViewerTest, EntriesShownLastFirstWithTheirNumbers) {
  WriteFile("first.scr", FullScreenImage('1', 0x1E));
  WriteFile("second.scr", FullScreenImage('2', 0x2F));
  WriteFile("third.blk", BlockImage(4, 2, 2, 10, '3', 0x4F));
  TypeKeysEverySecond(6);
  const scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  ASSERT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);

  EXPECT_EQ(FrameTexts(AfterKey(0)), (std::vector<std::string>{"3", "THIRD.BLK", "compressed block"}));
  EXPECT_EQ(TextAt(AfterKey(1), 2, 10, 4), "3333") << "the block after the first key";
  EXPECT_EQ(FrameTexts(AfterKey(2)), (std::vector<std::string>{"2", "SECOND.SCR", "compressed screen"}));
  EXPECT_EQ(TextAt(AfterKey(3), 0, 0, 80), std::string(80, '2'));
  EXPECT_EQ(FrameTexts(AfterKey(4)), (std::vector<std::string>{"1", "FIRST.SCR", "compressed screen"}));
  // The last image stays on the screen after the end.
  EXPECT_EQ(scripted::ScreenRows()[24], std::string(80, '1'));
  EXPECT_EQ(scripted::AttributeAt(24, 79), 0x1E);
}

// The first entry's information frame, as the terminal got it: the frame at
// its place with its shadow, the texts in their fields, and the scan's
// message still at the top.
TEST_F(ViewerTest, FrameIsPaintedAtItsPlace) {
  WriteFile("a.scr", FullScreenImage('a', 0x07));
  TypeKeysEverySecond(2);
  scripted::RunProgram(viewer::RunViewer);
  const scripted::Frame& frame = FrameAt(AfterKey(0));
  const std::vector<std::string> kGlyphs = {
      " Reading Directory                                                              ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                   ╔══════════╡ Screen Image Viewer ╞══════════╗                ",
      "                   ║                                           ║░               ",
      "                   ║                                           ║░               ",
      "                   ║           Number  1                       ║░               ",
      "                   ║                                           ║░               ",
      "                   ║        File name  A.SCR                   ║░               ",
      "                   ║                                           ║░               ",
      "                   ║       Image kind  compressed screen       ║░               ",
      "                   ║                                           ║░               ",
      "                   ╟───────────────────────────────────────────╢░               ",
      "                   ║      Press any key to show the image      ║░               ",
      "                   ║                                           ║░               ",
      "                   ╚═══════════════════════════════════════════╝░               ",
      "                    ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░               ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
      "                                                                                ",
  };
  EXPECT_EQ(scripted::ScreenRows(frame), kGlyphs);
  // '.' light grey on black, 'C' bright cyan on blue (the border), 'Y'
  // yellow on blue (the title), 'W' bright white on blue, 'v' black on light
  // grey (the fields), 'c' cyan on blue (the hint), 's' dark grey (the shadow).
  const std::vector<std::string> kColours = {
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "....................CCCCCCCCCCCYYYYYYYYYYYYYYYYYYYYYCCCCCCCCCCCC................",
      "...................CWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWvvvvvvvvvvvvvvvvvvvvWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWvvvvvvvvvvvvvvvvvvvvWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWvvvvvvvvvvvvvvvvvvvvWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCs...............",
      "...................CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCs...............",
      "...................CWWWWWWcccccccccccccccccccccccccccccccWWWWWWCs...............",
      "...................CWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWCs...............",
      "...................CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCs...............",
      "....................sssssssssssssssssssssssssssssssssssssssssssss...............",
      "................................................................................",
      "................................................................................",
      "................................................................................",
      "................................................................................",
  };
  EXPECT_EQ(scripted::AttributeRows(frame, {{'.', 0x07}, {'C', 0x1B}, {'Y', 0x1E}, {'W', 0x1F}, {'v', 0x70},
                                            {'c', 0x13}, {'s', 0x08}}),
            kColours);
}

TEST_F(ViewerTest, KindTextsAndWhatEachImageShows) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* kindText;
    bool isImageShown;  // the screen after the first key differs from the frame
  };
  const Case cases[] = {
      {"exactly 4000 bytes", RawScreen('R', 0x5E), "binary screen", true},
      {"3999 bytes", RawScreen('R', 0x5E, 3999), "", false},
      {"4001 bytes", RawScreen('R', 0x5E, 4001), "", false},
      {"empty file", {}, "", false},
      {"seven bytes", {0x03, 0x00, 0x01, 0x00, 0x24, 0x9C, 0x9C}, "", false},
      {"garbage", {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01}, "", false},
      {"4000 bytes with a tag", [] { auto b = RawScreen('R', 0x5E); b[2] = 0x24; b[3] = 0x9C; b[4] = 0x9C; b[5] = 0x24; return b; }(),
       "compressed screen", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    WriteFile("entry.scr", c.bytes);
    TypeKeysEverySecond(2);
    const scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
    ASSERT_EQ(result.End, RunEnd::Exited);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(TextAt(AfterKey(0), kKindRow, kValueColumn), c.kindText);
    EXPECT_EQ(TextAt(AfterKey(0), kNameRow, kValueColumn), "ENTRY.SCR");
    const bool isChanged = FrameAt(AfterKey(0)).Cells != FrameAt(AfterKey(1)).Cells;
    EXPECT_EQ(isChanged, c.isImageShown);
  }
}

TEST_F(ViewerTest, BinaryScreenReachesTheScreenCellForCell) {
  const std::vector<uint8_t> raw = RawScreen(0xB1, 0x9C);
  WriteFile("raw.scr", raw);
  TypeKeysEverySecond(2);
  scripted::RunProgram(viewer::RunViewer);
  const scripted::Frame& frame = FrameAt(AfterKey(1));
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), frame.Cells.begin()));
}

TEST_F(ViewerTest, UnopenableEntriesCostOneKeyAndKeepTheNumbers) {
  WriteFile("a.scr", FullScreenImage('a', 0x07));
  WriteFile("b.scr", FullScreenImage('b', 0x07));
  WriteFile("c.scr", FullScreenImage('c', 0x07));
  chmod("a.scr", 0444);
  mkdir("x.blk", 0755);
  // List: A.SCR 1, B.SCR 2, C.SCR 3, X.BLK\ 4. Shown: X (skipped), C, B, A (skipped).
  TypeKeysEverySecond(5);
  scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  EXPECT_EQ(result.End, RunEnd::ScriptExhausted) << "five keys are one short";

  TypeKeysEverySecond(6);
  result = scripted::RunProgram(viewer::RunViewer);
  ASSERT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(TextAt(AfterKey(0), kNumberRow, kValueColumn), "") << "the directory shows no frame";
  EXPECT_EQ(FrameTexts(AfterKey(1)), (std::vector<std::string>{"3", "C.SCR", "compressed screen"}));
  EXPECT_EQ(FrameTexts(AfterKey(3)), (std::vector<std::string>{"2", "B.SCR", "compressed screen"}));
  // The read-only file is skipped: B's image stays through its key.
  EXPECT_EQ(TextAt(AfterKey(5), 0, 0, 3), "bbb");
}

// What the end says on standard error: the skipped entries, the ignored
// arguments; the exit code stays 0 and no entry's name is printed.
TEST_F(ViewerTest, EndSaysWhatWasSkippedAndThatArgumentsAreIgnored) {
  const std::string kSkipReason =
      " skipped: the viewer opens images for reading and writing; copy them to a folder of yours "
      "(cp -r FOLDER ~/screens)\n";
  const std::string kArguments =
      "viewer: takes no arguments and ignored them; it shows the *.scr and *.blk files of the current folder\n";
  WriteFile("shown.scr", FullScreenImage('s', 0x07));
  TypeKeysEverySecond(2);
  scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  ASSERT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(scripted::StandardError(), "") << "nothing skipped, no arguments: nothing said";

  mkdir("\x1b[31mred.blk", 0755);
  TypeKeysEverySecond(3);
  result = scripted::RunProgram([] { viewer::RunViewer(2); });
  ASSERT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(scripted::StandardError(), kArguments + "viewer: 1 entry was" + kSkipReason);
  EXPECT_TRUE(scripted::IsRestoredBeforeOutput());

  mkdir("x.blk", 0755);
  mkdir("y.scr", 0755);
  TypeKeysEverySecond(5);
  result = scripted::RunProgram(viewer::RunViewer);
  ASSERT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(scripted::StandardError(), "viewer: 3 entries were" + kSkipReason);
}

TEST_F(ViewerTest, TwoKeysInOneWaitAreBothUsedUp) {
  WriteFile("only.scr", FullScreenImage('o', 0x07));
  scripted::Type(scripted::At(scripted::Ms(1000)), "ab");
  scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  EXPECT_EQ(result.End, RunEnd::ScriptExhausted) << "the second wait still needs a key";
  EXPECT_EQ(TextAt(AfterKey(1), 0, 0, 3), "ooo");

  scripted::Type(scripted::At(scripted::Ms(1000)), "ab");
  scripted::Type(scripted::At(scripted::Ms(2000)), "\x1b[A");  // an arrow: two key bytes, one key
  result = scripted::RunProgram(viewer::RunViewer);
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
}

TEST_F(ViewerTest, WaitKeyPausesInSteps) {
  WriteFile("only.scr", FullScreenImage('o', 0x07));
  // A key at 7 s: the wait pauses 50 times 100 ms, then polls.
  scripted::Type(scripted::At(scripted::Ms(7000)), "x");
  scripted::Type(scripted::At(scripted::Ms(8000)), "x");
  const scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.EndNs, scripted::Ms(8000));
  EXPECT_LT(result.HostCalls, 2000u) << "waiting does not spin";
}

TEST_F(ViewerTest, CtrlCInAWaitEndsWith255) {
  WriteFile("only.scr", FullScreenImage('o', 0x07));
  scripted::Type(scripted::At(scripted::Ms(1000)), "\x03");
  const scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  EXPECT_EQ(result.End, RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 255);
}

}  // namespace

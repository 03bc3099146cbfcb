// The slide show on the scripted host: its images, pauses, key waits and script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "demo/demo.h"
#include "pcscreen/cell_store.h"
#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"
#include "tests/demo/demo_screens.h"
#include "tests/support/scripted_host.h"

namespace {

// One timer tick of the PC clock: 65536 / 1193182 s.
constexpr double kTickNs = 65536.0 * 1e9 / 1193182.0;

int64_t Ticks(double ticks) { return static_cast<int64_t>(ticks * kTickNs); }

// The script's drawings without any prompt.
const std::vector<int> kShowOrder = {1,  3,  4,  5,  6,  12, 9,  10, 11, 9,  10, 11, 9, 10,
                                     11, 9,  10, 11, 13, 7,  14, 8,  14, 15, 16, 17, 18, 19};
// What of it reaches the terminal: images 3 and 14 are replaced at once, in
// the same stretch without a console call, so no frame shows them.
const std::vector<int> kShowOrderOnScreen = {1,  4,  5,  6,  12, 9,  10, 11, 9, 10, 11, 9, 10,
                                             11, 9,  10, 11, 13, 7,  8,  15, 16, 17, 18, 19};

// Runs `mainRoutine` with the record of drawings emptied first.
template <typename Callable>
scripted::RunResult RunShow(Callable&& mainRoutine) {
  demotest::ForgetImagesDrawn();
  return scripted::RunProgram(mainRoutine);
}

// Runs the whole show.
scripted::RunResult RunDemoScript() { return RunShow([] { demo::RunDemo(); }); }

void StartUp() {
  console::StartConsole();
  screenlib::InitVideo();
}

// Virtual times of a key wait's start and end.
struct WaitTimes {
  int64_t StartNs;
  int64_t EndNs;
};

// Image 1, then one key wait timed from its start.
scripted::RunResult WaitAfterTitle(WaitTimes& times) {
  return RunShow([&times] {
    StartUp();
    demo::ShowDemoImage(1);
    times.StartNs = scripted::NowNs();
    demo::WaitKeyOrPrompt();
    times.EndNs = scripted::NowNs();
  });
}

// The image that a screen shows, from its footer ("image N: ..."); 0 for none.
int FooterImage(const std::vector<std::string>& rows) {
  const size_t at = rows[24].find("image ");
  return at == std::string::npos ? 0 : std::atoi(rows[24].c_str() + at + 6);
}

bool HasPrompt(const std::vector<std::string>& rows) {
  return rows[23].find("Press any key") != std::string::npos;
}

// Time of the first frame that shows the prompt; -1 when none does.
int64_t FirstPromptNs() {
  for (const scripted::Frame& frame : scripted::Frames()) {
    if (HasPrompt(scripted::ScreenRows(frame))) return frame.TimeNs;
  }
  return -1;
}

// A key every second from 0.5 s for `seconds` seconds: every wait ends by a
// key long before the prompt.
void TypeEverySecond(int seconds) {
  for (int s = 0; s < seconds; ++s) scripted::Type(scripted::At(scripted::Ms(500 + 1000 * s)), " ");
}

// ---- the images ----

struct ImageCase {
  int Number;
  screenlib::ImageKind Kind;
  bool IsRotated;
  pcscreen::CellRect Placement;  // blocks only
};

// Kind, variant and placement of every image.
constexpr ImageCase kImageCases[] = {
    {1, screenlib::CompressedScreen, true, {}},
    {2, screenlib::CompressedBlock, true, {.Width = 29, .Left = 23, .Height = 3, .Top = 22}},  // the prompt
    {3, screenlib::CompressedScreen, true, {}},
    {4, screenlib::CompressedScreen, true, {}},
    {5, screenlib::CompressedScreen, true, {}},
    {6, screenlib::CompressedScreen, true, {}},
    {7, screenlib::CompressedScreen, true, {}},
    {8, screenlib::CompressedScreen, true, {}},
    {9, screenlib::CompressedScreen, true, {}},
    {10, screenlib::CompressedScreen, true, {}},
    {11, screenlib::CompressedScreen, true, {}},
    {12, screenlib::CompressedScreen, false, {}},
    {13, screenlib::CompressedScreen, true, {}},
    {14, screenlib::CompressedBlock, false, {.Width = 62, .Left = 16, .Height = 15, .Top = 6}},  // the fade
    {15, screenlib::CompressedScreen, true, {}},
    {16, screenlib::CompressedScreen, true, {}},
    {17, screenlib::CompressedScreen, true, {}},
    {18, screenlib::CompressedBlock, true, {.Width = 51, .Left = 29, .Height = 18, .Top = 1}},  // the block slide
    {19, screenlib::CompressedScreen, false, {}},
};

TEST(DemoImages, HaveTheirKindVariantAndPlacement) {
  for (const ImageCase& c : kImageCases) {
    SCOPED_TRACE("image " + std::to_string(c.Number));
    const screenlib::EmbeddedImage& image = demo::DemoImage(c.Number);
    ASSERT_GE(image.Length, 8);
    ASSERT_LE(image.Length, screenlib::kImageBufferSize);
    std::copy(image.Bytes, image.Bytes + image.Length, &screenlib::ImageBuffer[1]);
    bool isRotated = !c.IsRotated;
    EXPECT_EQ(screenlib::DetectImageKind(image.Length, isRotated), c.Kind);
    EXPECT_EQ(isRotated, c.IsRotated);
    if (c.Kind == screenlib::CompressedScreen) {
      EXPECT_EQ(image.Bytes[0], 0x01);
      EXPECT_EQ(image.Bytes[1], 0x00);
    } else {
      EXPECT_EQ(screenlib::ReadBlockHeader(image.Bytes), c.Placement);
    }
  }
}

// Every image, shown on the blank screen of a fresh start, shows exactly the
// glyphs and colours of its text source at its place, and blanks elsewhere:
// this also proves that the table holds the sources in their numbered order.
TEST(DemoImages, ShowTheirSourcesCellForCell) {
  for (const ImageCase& c : kImageCases) {
    SCOPED_TRACE("image " + std::to_string(c.Number));
    // The source is found by the table's name for the image; the name's
    // number ties the table's place to the source's.
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", c.Number);
    EXPECT_EQ(std::string(demo::DemoImage(c.Number).Name).substr(0, 3), number);
    const authoring::ImageCells& source = demotest::SourceCells(c.Number);
    ASSERT_EQ(source.IsBlock, c.Kind == screenlib::CompressedBlock);
    const pcscreen::CellRect& placement = source.Placement;
    if (source.IsBlock) {
      EXPECT_EQ(placement, c.Placement);
    }
    ASSERT_EQ(scripted::RunProgram([&c] {
                StartUp();
                demo::ShowDemoImage(c.Number);
              }).End,
              scripted::RunEnd::Returned);
    for (int row = 0; row < pcscreen::kScreenRows; ++row) {
      for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
        const bool isInside = row >= placement.Top && row < placement.Top + placement.Height &&
                              column >= placement.Left && column < placement.Left + placement.Width;
        const int k = (row - placement.Top) * placement.Width + (column - placement.Left);
        ASSERT_EQ(scripted::CharacterAt(row, column), isInside ? source.Chars[k] : ' ')
            << "row " << row << " column " << column;
        ASSERT_EQ(scripted::AttributeAt(row, column), isInside ? source.Attrs[k] : 0x07)
            << "row " << row << " column " << column;
      }
    }
  }
}

// ---- WaitTicks ----

// What one WaitTicks noted: virtual times and host calls before and after.
struct TickWait {
  int64_t StartNs, EndNs;
  uint64_t CallsBefore, CallsAfter;
};

TickWait WaitSomeTicks(uint16_t ticks) {
  TickWait wait{};
  EXPECT_EQ(scripted::RunProgram([&] {
              StartUp();
              wait.StartNs = scripted::NowNs();
              wait.CallsBefore = scripted::HostCallCount();
              demo::WaitTicks(ticks);
              wait.CallsAfter = scripted::HostCallCount();
              wait.EndNs = scripted::NowNs();
            }).End,
            scripted::RunEnd::Returned);
  return wait;
}

TEST(WaitTicks, ZeroReturnsAtOnceWithoutReadingTheClock) {
  scripted::SetMidnightOffset(Ticks(0.5));
  const TickWait wait = WaitSomeTicks(0);
  EXPECT_EQ(wait.EndNs, wait.StartNs);
  EXPECT_EQ(wait.CallsAfter, wait.CallsBefore);
}

struct TickCase {
  uint16_t Ticks;
  double StartPhase;  // how far into a tick the wait starts
};

// A wait of n ticks ends at the n-th change of the clock: more than n - 1 and
// at most n ticks, whatever the phase it starts at.
TEST(WaitTicks, LastsMoreThanNMinusOneAndAtMostNTicks) {
  constexpr TickCase kCases[] = {{1, 0.0}, {1, 0.99}, {4, 0.0}, {4, 0.5}, {5, 0.01}, {5, 0.9}, {100, 0.3}};
  for (const TickCase& c : kCases) {
    SCOPED_TRACE("ticks " + std::to_string(c.Ticks) + ", phase " + std::to_string(c.StartPhase));
    scripted::SetMidnightOffset(Ticks(1000 + c.StartPhase));
    const TickWait wait = WaitSomeTicks(c.Ticks);
    const int64_t elapsed = wait.EndNs - wait.StartNs;
    EXPECT_GT(elapsed, Ticks(c.Ticks - 1));
    EXPECT_LE(elapsed, Ticks(c.Ticks) + 1);
  }
}

// ---- WaitKeyOrPrompt ----

TEST(WaitKeyOrPrompt, DrawsThePromptAfterOneHundredTicksWithoutAKey) {
  scripted::SetMidnightOffset(Ticks(0.5));
  scripted::Type(scripted::At(scripted::Ms(20000)), "x");
  WaitTimes times{};
  ASSERT_EQ(WaitAfterTitle(times).End, scripted::RunEnd::Returned);
  EXPECT_EQ(demotest::ImagesInFrames(scripted::Frames()), (std::vector<int>{1, 2}));
  const int64_t promptNs = FirstPromptNs() - times.StartNs;
  EXPECT_GT(promptNs, Ticks(99));
  EXPECT_LE(promptNs, Ticks(100) + 1);
  // Then the wait goes on, without a limit, until the key.
  EXPECT_NEAR(static_cast<double>(times.EndNs), static_cast<double>(scripted::Ms(20000)), 1000.0);
}

struct KeyTimeCase {
  const char* Name;
  double KeyTick;  // when the key comes, in ticks from the start of the wait
  bool IsPromptDrawn;
  double EndTick;  // when the wait ends
};

// The wait starts half a tick before a clock change, so the clock changes at
// ticks 0.5, 1.5, ...: the keyboard is looked at after each change but the
// last, and the 100th tick of the countdown runs from 98.5 to 99.5.
TEST(WaitKeyOrPrompt, AKeyBeforeTheHundredthTickPreventsThePrompt) {
  constexpr KeyTimeCase kCases[] = {
      {"in the first tick", 0.1, false, 0.5},
      {"after three seconds", 55, false, 55.5},
      {"in the 99th tick", 98.0, false, 98.5},
      {"in the 100th tick", 99.0, true, 99.5},
      {"after the countdown", 120, true, 120},
  };
  for (const KeyTimeCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    scripted::SetMidnightOffset(Ticks(0.5));
    scripted::Type(scripted::At(Ticks(c.KeyTick)), "k");
    WaitTimes times{};
    ASSERT_EQ(WaitAfterTitle(times).End, scripted::RunEnd::Returned);
    EXPECT_EQ(demotest::ImagesInFrames(scripted::Frames()),
              (c.IsPromptDrawn ? std::vector<int>{1, 2} : std::vector<int>{1}));
    EXPECT_EQ(FirstPromptNs() >= 0, c.IsPromptDrawn);
    EXPECT_NEAR(static_cast<double>(times.EndNs - times.StartNs), kTickNs * c.EndTick, 1000.0);
  }
}

// ---- the script ----

// The frames show the script's images in order; the two transitions that no
// frame shows are seen in the cell store right after their drawing.
TEST(RunDemo, DrawsTheTwentyEightImagesInScriptOrderAndEndsWithZero) {
  TypeEverySecond(40);
  const scripted::RunResult result = RunDemoScript();
  EXPECT_EQ(result.End, scripted::RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(demotest::ImagesInFrames(scripted::Frames()), kShowOrderOnScreen);
  EXPECT_EQ(demotest::ImagesDrawn(), kShowOrder);
  EXPECT_EQ(demo::CycleCounter(), 4);
}

// Arguments change nothing in the show; the end says they were ignored,
// after the terminal is given back, on both ends and only when given.
TEST(RunDemo, ArgumentsAreIgnoredAndTheEndSaysSo) {
  const std::string kNote = "demo: takes no arguments and ignored them; it plays its built-in slide show\n";
  TypeEverySecond(40);
  scripted::RunResult result = RunShow([] { demo::RunDemo(1); });
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(demotest::ImagesDrawn(), kShowOrder);
  EXPECT_EQ(scripted::StandardError(), kNote);
  EXPECT_TRUE(scripted::IsRestoredBeforeOutput());

  scripted::Type(scripted::At(scripted::Ms(1000)), "\x03");
  result = RunShow([] { demo::RunDemo(3); });
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(scripted::StandardError(), kNote);

  TypeEverySecond(40);
  RunDemoScript();
  EXPECT_EQ(scripted::StandardError(), "");
}

TEST(RunDemo, WithoutAnyKeyDrawsThePromptOverTheTitleAndWaitsOn) {
  const scripted::RunResult result = RunDemoScript();
  EXPECT_EQ(result.End, scripted::RunEnd::ScriptExhausted);
  EXPECT_EQ(demotest::ImagesDrawn(), (std::vector<int>{1, 2}));
  EXPECT_EQ(demotest::ImagesInFrames(scripted::Frames()), (std::vector<int>{1, 2}));
  const std::vector<std::string> rows = scripted::ScreenRows();
  EXPECT_TRUE(HasPrompt(rows));
  EXPECT_EQ(FooterImage(rows), 1);
}

struct TypeAheadCase {
  const char* Name;
  std::vector<int64_t> KeyTimesMs;  // a space at each, to reach the wait
  int64_t LastKeyMs;
  const char* LastKey;
  std::vector<int> Drawings;  // up to the prompt of the wait after the key
};

// Keys typed while the program does not wait end its next wait at once, and
// that wait uses them all up: the wait after it runs into the prompt. The
// pause after image 6 runs from about 2.55 s to 2.8 s, the animation from
// about 4.55 s to 7.2 s.
TEST(RunDemo, KeysTypedAheadEndTheNextWaitAndAreUsedUp) {
  const TypeAheadCase kCases[] = {
      {"before the start", {}, 0, "x", {1, 3, 4, 2}},
      {"several keys before the start", {}, 0, "abc", {1, 3, 4, 2}},
      {"an arrow key before the start", {}, 0, "\x1b[A", {1, 3, 4, 2}},
      {"an arrow key in the first wait", {}, 300, "\x1b[A", {1, 3, 4, 2}},
      {"during the pause after image 6", {500, 1500, 2500}, 2600, "x", {1, 3, 4, 5, 6, 12, 2}},
      {"during the animation",
       {500, 1500, 2500, 3500, 4500},
       5500,
       "x",
       {1, 3, 4, 5, 6, 12, 9, 10, 11, 9, 10, 11, 9, 10, 11, 9, 10, 11, 13, 7, 2}},
  };
  for (const TypeAheadCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    for (int64_t ms : c.KeyTimesMs) scripted::Type(scripted::At(scripted::Ms(ms)), " ");
    scripted::Type(scripted::At(scripted::Ms(c.LastKeyMs)), c.LastKey);
    EXPECT_EQ(RunDemoScript().End, scripted::RunEnd::ScriptExhausted);
    EXPECT_EQ(demotest::ImagesDrawn(), c.Drawings);
  }
}

TEST(RunDemo, AnimationShowsEachFrameForFourTicks) {
  TypeEverySecond(40);
  RunDemoScript();
  std::vector<int> images;
  std::vector<int64_t> times;
  for (const scripted::Frame& frame : scripted::Frames()) {
    const int image = FooterImage(scripted::ScreenRows(frame));
    if (image >= 9 && image <= 11 && (images.empty() || images.back() != image)) {
      images.push_back(image);
      times.push_back(frame.TimeNs);
    }
  }
  EXPECT_EQ(images, (std::vector<int>{9, 10, 11, 9, 10, 11, 9, 10, 11, 9, 10, 11}));
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i] - times[i - 1], Ticks(3)) << "frame " << i;
    EXPECT_LE(times[i] - times[i - 1], Ticks(4) + 1) << "frame " << i;
  }
}

TEST(RunDemo, PromptAfterImage17StaysVisibleUnderImage18) {
  // Keys up to image 17 (shown at about 10.6 s), then none for 7 seconds.
  TypeEverySecond(11);
  scripted::Type(scripted::At(scripted::Ms(18000)), " ");
  scripted::Type(scripted::At(scripted::Ms(19000)), " ");
  const scripted::RunResult result = RunDemoScript();
  EXPECT_EQ(result.End, scripted::RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  bool isBlockSeen = false;
  for (const scripted::Frame& frame : scripted::Frames()) {
    const std::vector<std::string> rows = scripted::ScreenRows(frame);
    if (rows[1].find("image 18: a block") == std::string::npos) continue;
    isBlockSeen = true;
    EXPECT_TRUE(HasPrompt(rows));
    EXPECT_EQ(FooterImage(rows), 17);  // image 17 around the block
  }
  EXPECT_TRUE(isBlockSeen);
  std::vector<int> expected = kShowOrder;
  expected.insert(expected.end() - 2, 2);  // the prompt, between 17 and 18
  EXPECT_EQ(demotest::ImagesDrawn(), expected);
}

TEST(RunDemo, LeavesTheClosingScreenAndTheCursorAtColumn79Row25) {
  TypeEverySecond(40);
  const scripted::RunResult result = RunDemoScript();
  ASSERT_EQ(result.End, scripted::RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 0);
  ASSERT_FALSE(scripted::Frames().empty());
  const scripted::Frame& last = scripted::Frames().back();
  EXPECT_EQ(last.CursorColumn, 79);
  EXPECT_EQ(last.CursorRow, 25);
  // The closing slide, whole, as the terminal got it.
  const std::vector<std::string> kGlyphs = {
      "╔══════════════════════════════════════════════════════════════════════════════╗",
      "║                                                                              ║",
      "║    ██████████  ██      ██    ██████    ██      ██  ██      ██    ████████    ║",
      "║     ░░░██░░░░░ ██░     ██░ ██ ░░░░░██  ████    ██░ ██░   ██ ░░ ██ ░░░░░░░░   ║",
      "║        ██░     ██████████░ ██████████░ ██░░██  ██░ ██████ ░░    ░██████      ║",
      "║        ██░     ██░░░░░░██░ ██░░░░░░██░ ██░  ░████░ ██░░░░██       ░░░░░██    ║",
      "║        ██░     ██░     ██░ ██░     ██░ ██░    ░██░ ██░    ░██  ████████ ░░   ║",
      "║         ░░      ░░      ░░  ░░      ░░  ░░      ░░  ░░      ░░  ░░░░░░░░     ║",
      "║                                 for watching                                 ║",
      "║                                                                              ║",
      "║     Now try the others, in the folder where you ran ./run-demo:              ║",
      "║                                                                              ║",
      "║       (cd build/samples && ../bin/viewer)               views the samples    ║",
      "║       build/bin/scrtool info build/samples/sunset.scr   tells of an image    ║",
      "║       ./run-demo                                        plays this again     ║",
      "║                                                                              ║",
      "║     Draw your own: write a .screen text source (docs/screen-source.md)       ║",
      "║     and turn it into an image with build/bin/scrtool encode.                 ║",
      "║                                                                              ║",
      "║        screenshow  ·  demo, viewer and scrtool  ·  80 x 25 text mode         ║",
      "║            built for Linux terminals from a design for the DOS PC            ║",
      "║                                                                              ║",
      "╚══════════════════════════════════════════════════════════════════════════════╝",
      "                                                                                ",
      "                                                                                ",
  };
  EXPECT_EQ(scripted::ScreenRows(last), kGlyphs);
  // '.' light grey, 's' dark grey, 'c' cyan, 'C' bright cyan, 'b' brown,
  // 'Y' yellow, 'W' bright white, all on black.
  const std::vector<std::string> kColours = {
      "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
      "c..............................................................................c",
      "c....YYYYYYYYYY..YY......YY....YYYYYY....YY......YY..YY......YY....YYYYYYYY....c",
      "c.....sssYYsssss.YYs.....YYs.YY.sssssYY..YYYY....YYs.YYs...YY.ss.YY.ssssssss...c",
      "c........YYs.....YYYYYYYYYYs.YYYYYYYYYYs.YYssYY..YYs.YYYYYY.ss....sYYYYYY......c",
      "c........bbs.....bbssssssbbs.bbssssssbbs.bbs..sbbbbs.bbssssbb.......sssssbb....c",
      "c........bbs.....bbs.....bbs.bbs.....bbs.bbs....sbbs.bbs....sbb..bbbbbbbb.ss...c",
      "c.........ss......ss......ss..ss......ss..ss......ss..ss......ss..ssssssss.....c",
      "c.................................WWWWWWWWWWWW.................................c",
      "c..............................................................................c",
      "c.....YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY..............c",
      "c..............................................................................c",
      "c.......CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC....................................c",
      "c.......CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC........................c",
      "c.......CCCCCCCCCC.............................................................c",
      "c..............................................................................c",
      "c............................CCCCCCC..............CCCCCCCCCCCCCCCCCCCCC........c",
      "c....................................CCCCCCCCCCCCCCCCCCCCCCCC..................c",
      "c..............................................................................c",
      "c........sssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss.........c",
      "c............ssssssssssssssssssssssssssssssssssssssssssssssssssssss............c",
      "c..............................................................................c",
      "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc",
      "................................................................................",
      "................................................................................",
  };
  EXPECT_EQ(scripted::AttributeRows(last, {{'.', 0x07}, {'s', 0x08}, {'c', 0x03}, {'C', 0x0B}, {'b', 0x06},
                                           {'Y', 0x0E}, {'W', 0x0F}}),
            kColours);
}

TEST(RunDemo, CtrlCInAWaitEndsWithCode255) {
  scripted::Type(scripted::At(scripted::Ms(1000)), "\x03");
  const scripted::RunResult result = RunDemoScript();
  EXPECT_EQ(result.End, scripted::RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 255);
  EXPECT_EQ(demotest::ImagesDrawn(), (std::vector<int>{1}));
}

}  // namespace

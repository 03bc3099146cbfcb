// When the cell store reaches the terminal: at waits and polls, whole, only
// when something changed, and in full again after a resize or a resume.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/console/console_test_util.h"
#include "tests/support/scripted_host.h"

namespace {

using scripted::At;
using scripted::Ms;
using scripted::RunEnd;
using scripted::RunProgram;

// Fills the whole store with `character` in `attribute`, as an image does.
void PaintScreen(uint8_t character, uint8_t attribute) {
  uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  for (int offset = 0; offset < pcscreen::kScreenBytes; offset += 2) {
    cells[offset] = character;
    cells[offset + 1] = attribute;
  }
}

TEST(Frames, TextOutputAloneSendsNothingAndThePollSendsIt) {
  scripted::Type(At(Ms(500)), "k");
  RunProgram([] {
    console::StartConsole();
    console::WriteText("one");
    console::MoveCursor(1, 2);
    console::WriteText("two");
    EXPECT_TRUE(scripted::Frames().empty());
    console::KeyWaiting();
    ASSERT_EQ(scripted::Frames().size(), 1u);
    console::ExitProgram(0);
  });
  const scripted::Frame& first = scripted::Frames()[0];
  EXPECT_EQ(first.TimeNs, 0);
  EXPECT_EQ(consoletest::Trimmed(scripted::ScreenRows(first))[0], "one");
  EXPECT_EQ(consoletest::Trimmed(scripted::ScreenRows(first))[1], "two");
  EXPECT_EQ(first.CursorColumn, 4);
  EXPECT_EQ(first.CursorRow, 2);
}

TEST(Frames, PollsWithNothingChangedSendNothing) {
  scripted::Type(At(Ms(500)), "k");
  RunProgram([] {
    console::StartConsole();
    console::WriteText("still");
    for (int i = 0; i < 5; ++i) console::ClockHundredths();
    while (!console::KeyWaiting()) {
    }
    console::TakeKey();
    console::KeyWaiting();
    console::PauseMs(10);
    EXPECT_EQ(scripted::Frames().size(), 1u);
    console::MoveCursor(1, 5);  // a cursor move alone is a change
    console::KeyWaiting();
    EXPECT_EQ(scripted::Frames().size(), 2u);
    console::ExitProgram(0);
  });
}

TEST(Frames, EveryStoreChangeBetweenTwoWaitsArrivesInOneFrame) {
  scripted::Type(At(Ms(100)), "k");
  RunProgram([] {
    console::StartConsole();
    console::PauseMs(10);
    const size_t before = scripted::Frames().size();
    PaintScreen('a', 0x1E);
    PaintScreen('b', 0x2F);  // drawn over at once, as image 3 by image 4
    console::WriteText("text");
    console::KeyWaiting();
    EXPECT_EQ(scripted::Frames().size(), before + 1);
    console::ExitProgram(0);
  });
  const scripted::Frame& frame = scripted::Frames()[1];
  EXPECT_EQ(0, std::memcmp(frame.Cells.data(), pcscreen::TextCellMemory(pcscreen::kColourSegment),
                           pcscreen::kScreenBytes));
  EXPECT_EQ(scripted::ScreenRows(frame)[0].substr(0, 6), "textbb");
  EXPECT_EQ(frame.Bytes.find('a'), std::string::npos);  // the covered picture never went out
}

TEST(Frames, OnlyTheChangedCellsAreSent) {
  scripted::Type(At(Ms(100)), "k");
  RunProgram([] {
    console::StartConsole();
    PaintScreen('x', 0x07);
    console::PauseMs(10);
    pcscreen::TextCellMemory(pcscreen::kColourSegment)[2 * 40] = 'Q';
    console::PauseMs(10);
    console::ExitProgram(0);
  });
  const std::vector<scripted::Frame>& frames = scripted::Frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_GT(frames[0].Bytes.size(), 2000u);
  EXPECT_LT(frames[1].Bytes.size(), 40u);
  EXPECT_NE(frames[1].Bytes.find('Q'), std::string::npos);
}

TEST(Frames, BlinkingCellsGoOutAsTheTerminalCanShowThem) {
  // A screen of blinking yellow (FFFF55) on blue (0000AA), as the programs send it.
  struct Case {
    terminal::ColourDepth Depth;
    terminal::TerminalFeatures Features;
    const char* Sgrs;  // the SGRs after the clear
    bool IsBlinkSent;
  };
  const Case kCases[] = {
      // 24-bit: blink apart from the colours, beyond which mlterm reads nothing.
      {terminal::ColourDepth::TrueColour, {}, "\x1b[38;2;255;255;85;48;2;0;0;170m\x1b[5m", true},
      {terminal::ColourDepth::Colour256, {}, "\x1b[38;5;227;48;5;19;5m", true},
      {terminal::ColourDepth::Ansi16, {}, "\x1b[93;44;5m", true},
      // rxvt at 16 colours: steady, in the cells' own colours rather than a bright background.
      {terminal::ColourDepth::Ansi16, {false, true, true}, "\x1b[93;44m", false},
      {terminal::ColourDepth::TrueColour, {false, true, true}, "\x1b[38;2;255;255;85;48;2;0;0;170m\x1b[5m", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.Depth));
    scripted::SetTerminal(c.Depth);
    scripted::SetTerminalFeatures(c.Features);
    RunProgram([] {
      console::StartConsole();
      PaintScreen(0xB1, 0x9E);
      console::PauseMs(10);
      console::ExitProgram(0);
    });
    ASSERT_FALSE(scripted::Frames().empty());
    const std::string& bytes = scripted::Frames()[0].Bytes;
    const size_t clear = bytes.find("\x1b[2J");
    ASSERT_NE(clear, std::string::npos);
    const std::string afterClear = bytes.substr(clear);
    EXPECT_NE(afterClear.find(c.Sgrs + std::string("\xe2\x96\x92")), std::string::npos) << afterClear.substr(0, 80);
    const bool isBlinkSent = afterClear.find("\x1b[5m") != std::string::npos ||
                             afterClear.find(";5m") != std::string::npos;
    EXPECT_EQ(isBlinkSent, c.IsBlinkSent);
  }
}

// The picture and cursor that the resend tests show.
void ShowAPictureAndWait() {
  console::StartConsole();
  PaintScreen(0xB1, 0x1E);
  console::MoveCursor(1, 1);
  console::WriteText("resend me");
  while (!console::KeyWaiting()) {
  }
  console::ExitProgram(0);
}

TEST(Frames, AResizeOrAResumeSendsTheWholeScreenAgain) {
  struct Case {
    const char* Name;
    void (*ScheduleEvent)();  // at 200 ms
    int Columns;              // the terminal's size after it
    int Rows;
  };
  const Case kCases[] = {
      {"resize", [] { scripted::Resize(At(Ms(200)), 100, 30); }, 100, 30},
      {"resume", [] { scripted::Resume(At(Ms(200))); }, 80, 25},
      // Both in one wait: the whole screen goes out once, not twice.
      {"resize and resume at once",
       [] {
         scripted::Resize(At(Ms(200)), 100, 30);
         scripted::Resume(At(Ms(200)));
       },
       100, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // What a fresh terminal of that size gets first is the reference.
    scripted::SetTerminal(terminal::ColourDepth::TrueColour, c.Columns, c.Rows);
    scripted::Type(At(Ms(10)), "k");
    RunProgram(ShowAPictureAndWait);
    const std::string whole = scripted::Frames()[0].Bytes;

    c.ScheduleEvent();
    scripted::Type(At(Ms(300)), "k");
    const scripted::RunResult result = RunProgram(ShowAPictureAndWait);
    EXPECT_EQ(result.End, RunEnd::Exited);
    const std::vector<scripted::Frame>& frames = scripted::Frames();
    ASSERT_EQ(frames.size(), 3u);  // the picture, the picture again, the end
    EXPECT_EQ(frames[1].TimeNs, Ms(200));
    EXPECT_EQ(frames[1].Bytes, whole);
  }
}

TEST(Frames, KeysCanBeScheduledAfterAFrame) {
  scripted::Type(scripted::AfterFrames(1, Ms(40)), "k");
  const scripted::RunResult result = RunProgram([] {
    console::StartConsole();
    console::PauseMs(25);
    console::WriteText("go");
    EXPECT_EQ(console::TakeKey(), 'k');
    console::ExitProgram(0);
  });
  EXPECT_EQ(result.End, RunEnd::Exited);
  ASSERT_GE(scripted::Frames().size(), 2u);
  EXPECT_EQ(scripted::Frames()[0].TimeNs, 0);  // the blank first frame, sent by the pause
  EXPECT_EQ(result.EndNs, Ms(40));
}

}  // namespace

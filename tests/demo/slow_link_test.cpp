// The slide show on a terminal whose link is slow or stalls: the program
// keeps its own time, frames are not queued one behind another, and what
// the terminal finally shows is what a fast terminal shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "demo/demo.h"
#include "screenlib/screenlib.h"
#include "tests/demo/demo_screens.h"
#include "tests/support/emulator.h"
#include "tests/support/scripted_host.h"

namespace {

// One timer tick of the PC clock: 65536 / 1193182 s.
constexpr double kTickNs = 65536.0 * 1e9 / 1193182.0;

int64_t Ticks(double ticks) { return static_cast<int64_t>(ticks * kTickNs); }

// The terminal's link in a run: bytes per virtual millisecond (0: no limit)
// and a stall from `StallFromMs` to `StallUntilMs`.
struct Link {
  const char* Name;
  int64_t BytesPerMs;
  int64_t StallFromMs;
  int64_t StallUntilMs;
};

// The slow and stalled links every case runs on; about 1 KB/s is slower
// than the show's frames come.
constexpr Link kSlowLinks[] = {
    {"1 KB/s", 1, 0, 0},
    {"10 KB/s", 10, 0, 0},
    {"stalled from 0.2 s to 30 s", 0, 200, 30000},
    {"3 KB/s, stalled from 2 s to 9 s", 3, 2000, 9000},
};

void SetLink(const Link& link) {
  scripted::SetOutputRate(link.BytesPerMs);
  scripted::StallOutput(scripted::Ms(link.StallFromMs), scripted::Ms(link.StallUntilMs));
}

// What a run left: its end, the images its drawings put into the cell store,
// every frame, and the bytes sent.
struct ShowRecord {
  scripted::RunResult Result;
  std::vector<int> Drawings;
  std::vector<scripted::Frame> Frames;
  size_t ByteCount;
  uint64_t UnsentAtEnd;
};

template <typename Callable>
ShowRecord RecordRun(Callable&& mainRoutine) {
  demotest::ForgetImagesDrawn();
  const scripted::RunResult result = scripted::RunProgram(mainRoutine);
  ShowRecord record{result, demotest::ImagesDrawn(), scripted::Frames(), 0, scripted::UnsentBytesAtRestore()};
  for (const scripted::Frame& frame : record.Frames) record.ByteCount += frame.Bytes.size();
  return record;
}

// Every cell of the terminal after all of a run's bytes: glyph and colours.
std::vector<std::string> ShowOnTerminal(const std::vector<scripted::Frame>& frames) {
  std::unique_ptr<testing_terminal::Emulator> terminal = testing_terminal::OpenEmulator(80, 25);
  for (const scripted::Frame& frame : frames) testing_terminal::FeedEmulator(*terminal, frame.Bytes);
  return testing_terminal::DescribeScreen(*terminal);
}

// Where a slow frame does not show the program's state at its moment: the
// store a fast run had then (a frame of the same moment, or the last before).
std::string CheckFrameIsOfItsMoment(const scripted::Frame& slow, const std::vector<scripted::Frame>& fast) {
  const scripted::Frame* before = nullptr;
  for (const scripted::Frame& frame : fast) {
    if (frame.TimeNs == slow.TimeNs && frame.Cells == slow.Cells) return "";
    if (frame.TimeNs < slow.TimeNs) before = &frame;
  }
  if (before != nullptr && before->Cells == slow.Cells) return "";
  return "the frame at " + std::to_string(slow.TimeNs) + " ns shows no state the program had then";
}

// A key every second from 0.5 s for 40 s: the whole show, to its end.
void TypeThroughTheShow() {
  for (int s = 0; s < 40; ++s) scripted::Type(scripted::At(scripted::Ms(500 + 1000 * s)), " ");
}

TEST(SlowLink, TheShowKeepsItsTimeAndEndsWithTheFastTerminalsPicture) {
  TypeThroughTheShow();
  const ShowRecord fast = RecordRun([] { demo::RunDemo(); });
  ASSERT_EQ(fast.Result.End, scripted::RunEnd::Exited);
  const std::vector<std::string> fastScreen = ShowOnTerminal(fast.Frames);
  for (const Link& link : kSlowLinks) {
    SCOPED_TRACE(link.Name);
    TypeThroughTheShow();
    SetLink(link);
    const ShowRecord slow = RecordRun([] { demo::RunDemo(); });
    EXPECT_EQ(slow.Result.End, scripted::RunEnd::Exited);
    EXPECT_EQ(slow.Result.ExitCode, 0);
    // The same show at the same moments: every frame shows the state the
    // program had at its moment on a fast terminal.
    EXPECT_EQ(slow.Drawings, fast.Drawings);
    for (const scripted::Frame& frame : slow.Frames) EXPECT_EQ(CheckFrameIsOfItsMoment(frame, fast.Frames), "");
    // The last picture arrived whole before the terminal was given back.
    EXPECT_EQ(slow.UnsentAtEnd, 0u);
    EXPECT_EQ(ShowOnTerminal(slow.Frames), fastScreen);
    // No frame queued behind another: never more bytes than on a fast terminal.
    EXPECT_LE(slow.ByteCount, fast.ByteCount);
    EXPECT_LT(slow.Frames.size(), fast.Frames.size());
  }
}

// Image 1, then one key wait timed from its start, as the show's first wait.
ShowRecord WaitAfterTitle(int64_t& startNs, int64_t& endNs) {
  return RecordRun([&] {
    console::StartConsole();
    screenlib::InitVideo();
    demo::ShowDemoImage(1);
    startNs = scripted::NowNs();
    demo::WaitKeyOrPrompt();
    endNs = scripted::NowNs();
  });
}

struct PromptCase {
  const char* Name;
  double KeyTick;  // when the key comes, in ticks from the start of the wait
  bool IsPromptDrawn;
  double EndTick;  // when the wait ends
};

// As on a fast terminal: the clock changes at ticks 0.5, 1.5, ...; a key
// before the 100th tick prevents the prompt, one after it does not. The
// title's frame takes about 8 s on the slowest link, longer than the wait.
TEST(SlowLink, ThePromptStillComesAfterOneHundredTicks) {
  constexpr PromptCase kCases[] = {
      {"in the 99th tick", 98.0, false, 98.5},
      {"in the 100th tick", 99.0, true, 99.5},
      {"after the countdown", 120, true, 120},
  };
  for (const Link& link : kSlowLinks) {
    for (const PromptCase& c : kCases) {
      SCOPED_TRACE(std::string(link.Name) + ", key " + c.Name);
      SetLink(link);
      scripted::SetMidnightOffset(Ticks(0.5));
      scripted::Type(scripted::At(Ticks(c.KeyTick)), "k");
      int64_t waitStartNs = 0;
      int64_t waitEndNs = 0;
      const ShowRecord record = WaitAfterTitle(waitStartNs, waitEndNs);
      ASSERT_EQ(record.Result.End, scripted::RunEnd::Returned);
      EXPECT_EQ(record.Drawings, (c.IsPromptDrawn ? std::vector<int>{1, 2} : std::vector<int>{1}));
      EXPECT_NEAR(static_cast<double>(waitEndNs - waitStartNs), kTickNs * c.EndTick, 1000.0);
    }
  }
}

TEST(SlowLink, CtrlCTypedIntoAStalledTerminalEndsTheShowOnceTheTerminalTakesAgain) {
  // Typed at 1 s, read at once; the end waits for the terminal, from 20 s on.
  scripted::StallOutput(scripted::Ms(100), scripted::Ms(20000));
  scripted::Type(scripted::At(scripted::Ms(1000)), "\x03");
  const ShowRecord record = RecordRun([] { demo::RunDemo(); });
  EXPECT_EQ(record.Result.End, scripted::RunEnd::Exited);
  EXPECT_EQ(record.Result.ExitCode, 255);
  EXPECT_EQ(record.Result.EndNs, scripted::Ms(20000));
  EXPECT_EQ(record.UnsentAtEnd, 0u);
  EXPECT_EQ(record.Drawings, std::vector<int>{1});
  bool isEchoShown = false;
  for (const std::string& row : ShowOnTerminal(record.Frames)) isEchoShown |= row.find("^C") != std::string::npos;
  EXPECT_TRUE(isEchoShown);
}

}  // namespace

// The slide show: its image table, pauses, key wait and script.
#include "demo/demo.h"

#include <cstring>
#include <iterator>

#include "console/console.h"
#include "demo/demo_images.h"
#include "screenlib/screenlib.h"

namespace demo {

// demo_images.h declares kDemoImages, which the build compiles from
// demo/images/*.screen in their numbered order.
static_assert(std::size(kDemoImages) == kDemoImageCount);

namespace {

constexpr int kCursorColumn = 79;  // 1-based: the cursor stays off the slides' text
constexpr int kCursorRow = 25;
constexpr uint16_t kSlidePauseTicks = 5;  // after image 6, before its key wait
constexpr uint16_t kFrameTicks = 4;       // each frame of the animation
constexpr int16_t kAnimationCycles = 4;
constexpr char kArgumentsNote[] = "demo: takes no arguments and ignored them; it plays its built-in slide show";

int16_t CycleCount = 0;

// The three frames of the animation, four cycles with timed pauses, no key wait.
void PlayAnimation() {
  CycleCount = 0;
  do {
    ++CycleCount;
    ShowDemoImage(9);
    WaitTicks(kFrameTicks);
    ShowDemoImage(10);
    WaitTicks(kFrameTicks);
    ShowDemoImage(11);
    WaitTicks(kFrameTicks);
  } while (CycleCount < kAnimationCycles);
}

}  // namespace

// Image `number` of the table, which holds image k at index k - 1.
const screenlib::EmbeddedImage& DemoImage(int number) { return kDemoImages[number - 1]; }

// Copies the image to ImageBuffer from position 1 and shows it; the rest of
// the buffer keeps what it held.
void ShowDemoImage(int number) {
  const screenlib::EmbeddedImage& image = DemoImage(number);
  std::memcpy(&screenlib::ImageBuffer[1], image.Bytes, image.Length);
  screenlib::DisplayImage(image.Length);
}

// Busy-polls the clock for `ticks` changes; the keyboard is not looked at.
void WaitTicks(uint16_t ticks) {
  uint16_t remaining = ticks;
  while (remaining > 0) {
    // A fresh reading each pass: the first pass ends at the next change.
    const uint8_t last = console::ClockHundredths();
    while (console::ClockHundredths() == last) {
    }
    --remaining;
  }
}

// Waits for a key, with the prompt after 100 ticks, then drains the keyboard.
void WaitKeyOrPrompt() {
  if (!console::KeyWaiting()) {
    int16_t countdown = kPromptTicks;
    for (;;) {
      --countdown;
      WaitTicks(1);
      // The count is tested before the keyboard, so a key in the last tick
      // still gets the prompt.
      if (countdown <= 0) break;
      if (console::KeyWaiting()) break;
    }
    if (countdown <= 0) ShowDemoImage(kPromptImage);
    // This does not spin: a second empty KeyWaiting in a row sleeps in the
    // console until input comes.
    while (!console::KeyWaiting()) {
    }
  }
  // A key of two bytes is used up whole, and so is every key typed ahead.
  while (console::KeyWaiting()) console::TakeKey();
}

// Start-up, then the show from image 1 to image 19, then exit code 0.
void RunDemo(int argumentCount) {
  console::StartConsole();
  if (argumentCount > 0) console::AddExitNote(kArgumentsNote);
  screenlib::InitVideo();
  console::MoveCursor(kCursorColumn, kCursorRow);

  ShowDemoImage(1);
  WaitKeyOrPrompt();
  ShowDemoImage(3);  // a transition, replaced at once
  ShowDemoImage(4);
  WaitKeyOrPrompt();
  ShowDemoImage(5);
  WaitKeyOrPrompt();
  ShowDemoImage(6);
  WaitTicks(kSlidePauseTicks);
  WaitKeyOrPrompt();
  ShowDemoImage(12);
  WaitKeyOrPrompt();
  PlayAnimation();
  ShowDemoImage(13);
  WaitKeyOrPrompt();
  ShowDemoImage(7);
  WaitKeyOrPrompt();
  ShowDemoImage(14);  // a transition, replaced at once
  ShowDemoImage(8);
  WaitKeyOrPrompt();
  ShowDemoImage(14);
  ShowDemoImage(15);
  WaitKeyOrPrompt();
  ShowDemoImage(16);
  WaitKeyOrPrompt();
  ShowDemoImage(17);
  WaitKeyOrPrompt();
  ShowDemoImage(18);  // a block over image 17
  WaitKeyOrPrompt();
  ShowDemoImage(19);  // stays on the terminal
  console::ExitProgram(0);
}

// The animation's cycle counter.
int16_t CycleCounter() { return CycleCount; }

void RunDemo() { RunDemo(0); }

}  // namespace demo

// demo: the slide show of nineteen built-in screen images.
//
// The script shows the images in a fixed order through the screen-image
// library, pauses by counting clock ticks, and after most slides waits for a
// key, drawing the prompt image when none comes within 100 ticks.
#pragma once

#include <cstdint>

#include "screenlib/embedded_image.h"

namespace demo {

constexpr int kDemoImageCount = 19;
constexpr int kPromptImage = 2;
constexpr int16_t kPromptTicks = 100;

// Built-in image `number`, 1 to 19.
const screenlib::EmbeddedImage& DemoImage(int number);

// Copies image `number` into ImageBuffer from position 1 and displays it.
void ShowDemoImage(int number);

// Returns after `ticks` changes of the clock's hundredths; 0 returns at once.
void WaitTicks(uint16_t ticks);

// Waits for a key, drawing the prompt after 100 ticks without one, then
// discards every waiting key byte.
void WaitKeyOrPrompt();

// Plays the whole show and ends the program with exit code 0. `argumentCount`
// arguments were given and are ignored, which the end says.
void RunDemo(int argumentCount);
void RunDemo();  // without arguments

// The animation's cycle counter: 0 before the first animation, 4 after it.
int16_t CycleCounter();

}  // namespace demo

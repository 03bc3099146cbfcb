// The viewer: shows the screen images of the current directory one by one,
// the last entry found first, each in an information frame and then whole.
#pragma once

#include <string_view>

#include "console/console.h"

namespace viewer {

// The main routine: start-up, the two scans, the loop, exit code 0.
// `argumentCount` arguments were given and are ignored, which the end says,
// as it says how many entries were skipped.
void RunViewer(int argumentCount);
void RunViewer();  // without arguments

// Whether `name` opens as a file for reading and writing; leaves no error pending.
bool CanOpenFile(console::RecordFile& file, std::string_view name);

// Paints the built-in information frame.
void ShowFrame();

// Waits for a keystroke, then discards every keystroke waiting.
void WaitKey();

}  // namespace viewer

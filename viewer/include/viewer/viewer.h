// The viewer: shows the screen images of the current directory one by one,
// the last entry found first, each in an information frame and then whole.
#pragma once

namespace viewer {

// The main routine: start-up, the two scans, the loop, exit code 0.
// `argumentCount` arguments were given and are ignored, which the end says,
// as it says how many entries were skipped.
void RunViewer(int argumentCount);
void RunViewer();  // without arguments

}  // namespace viewer

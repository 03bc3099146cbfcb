// The pager: art and screen images read full screen in any terminal, with
// scrolling, SAUCE, and playback at a line speed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/diagnostic.h"

namespace pager {

constexpr int kMinBaudRate = 300;
constexpr int kMaxBaudRate = 115200;
constexpr int kInterruptExitCode = 130;  // Ctrl-C, as the shell counts a SIGINT

struct ViewRequest {
  const char* const* Paths;  // the files, or one folder when IsFolder
  int PathCount;
  bool IsFolder;
  int BaudRate;  // 0: no playback
  const uint8_t* StandardInput;  // the bytes of "-", read before the terminal is taken
  size_t StandardInputLength;
};

// How the pager ended: the exit code, and what to say on standard error
// when the problem's text is not empty (its file a folder, or null for the
// terminal).
struct ViewEnd {
  int Code;
  authoring::Diagnostic Problem;
};

// Runs the pager on the terminal of the host. The terminal is given back on
// every way out; nothing is written to standard error.
ViewEnd RunPager(const ViewRequest& request);

}  // namespace pager

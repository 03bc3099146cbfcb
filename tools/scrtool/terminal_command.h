// scrtool ansi, a command handler.
#pragma once

#include "tools/scrtool/command_line.h"

namespace scrtool {

// scrtool ansi: the composed screen on standard output as terminal text, or
// with --cp437 as ANSI art for the DOS editors.
int RunAnsi(const CommandLine& line);

}  // namespace scrtool

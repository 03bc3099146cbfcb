// scrtool view: the pager on the files, a folder, or the current folder.
#pragma once

#include "tools/scrtool/command_line.h"

namespace scrtool {

int RunView(const CommandLine& line);

}  // namespace scrtool

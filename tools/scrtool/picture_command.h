// scrtool png, a command handler.
#pragma once

#include "tools/scrtool/command_line.h"

namespace scrtool {

// scrtool png: the composed screen drawn as a PNG picture, or with --each one
// picture per file into a folder.
int RunPng(const CommandLine& line);

}  // namespace scrtool

// scrtool html, a command handler.
#pragma once

#include "tools/scrtool/command_line.h"

namespace scrtool {

// scrtool html: one file as a web page that stands alone, or with --each one
// page per file into a folder with an index.
int RunHtml(const CommandLine& line);

}  // namespace scrtool

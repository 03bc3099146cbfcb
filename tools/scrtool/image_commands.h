// scrtool's commands on image files, each a command handler.
#pragma once

#include "tools/scrtool/command_line.h"

namespace scrtool {

// scrtool info: one line per file, its kind, variant, placement and length.
int RunInfo(const CommandLine& line);

// scrtool decode: the files composed, written as a raw screen.
int RunDecode(const CommandLine& line);

// scrtool encode: a text source, art, or a raw screen or a rectangle of it, to an image.
int RunEncode(const CommandLine& line);

// scrtool source: an image to a text source.
int RunSource(const CommandLine& line);

}  // namespace scrtool

// Image files made from what a user writes: a text source, or a raw screen
// (or a rectangle of it). Each failure is one line naming the file.
#pragma once

#include <cstddef>

#include "tools/authoring/ansi_reader.h"
#include "tools/authoring/image_cells.h"
#include "tools/authoring/image_encoder.h"

namespace authoring {

// Room for the message of a failed compile.
constexpr size_t kCompileMessageCapacity = 768;

// Reads the source at `path`, parses and encodes it. On failure returns false
// with `message` set to "PATH:LINE:COLUMN: problem" (or "PATH: problem" when
// the problem has no place), the path made safe for a terminal.
bool CompileSourceFile(const char* path, ImageBytes& image, char (&message)[kCompileMessageCapacity]);

// Reads the raw 4000-byte screen at `path` and encodes the rectangle, kind and
// variant that `placement` gives (its cells are ignored). On failure returns
// false with `message` set to "PATH: problem".
bool CompileRawScreen(const char* path, const ImageCells& placement, ImageBytes& image,
                      char (&message)[kCompileMessageCapacity]);

// Reads the ANSI art at `path` (at most kMaxSourceBytes), draws it on a
// blank screen and encodes it as CompileRawScreen encodes a raw screen;
// `notes` tells the art's width and height, for a warning about what was cut.
// On failure returns false with `message` set to "PATH: problem".
bool CompileAnsiFile(const char* path, const ImageCells& placement, ImageBytes& image, AnsiArtNotes& notes,
                     char (&message)[kCompileMessageCapacity]);

}  // namespace authoring

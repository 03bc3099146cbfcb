// Image files made from what a user writes: a text source, or a raw screen
// or the cells of art (or a rectangle of them). Each failure is one line naming the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/authoring/image_cells.h"
#include "tools/authoring/image_encoder.h"

namespace authoring {

// Room for the message of a failed compile.
constexpr size_t kCompileMessageCapacity = 768;

// Reads the source at `path`, parses and encodes it. On failure returns false
// with `message` set to "PATH:LINE:COLUMN: problem" (or "PATH: problem" when
// the problem has no place), the path made safe for a terminal.
bool CompileSourceFile(const char* path, ImageBytes& image, char (&message)[kCompileMessageCapacity]);

// Parses and encodes the source text already read from `path`, as
// CompileSourceFile does (standard input cannot be read twice).
bool CompileSourceText(const char* path, const char* text, size_t length, ImageBytes& image,
                       char (&message)[kCompileMessageCapacity]);

// Reads the raw screen (a whole screen's bytes) at `path` and encodes the rectangle, kind and
// variant that `placement` gives (its cells are ignored). On failure returns
// false with `message` set to "PATH: problem".
bool CompileRawScreen(const char* path, const ImageCells& placement, ImageBytes& image,
                      char (&message)[kCompileMessageCapacity]);

// Encodes the rectangle, kind and variant that `placement` gives of the
// whole screen's bytes at `screen` (art's window, or a screen image's cells), as
// CompileRawScreen does; `path` names the input in a message. On failure
// returns false with `message` set to "PATH: problem".
bool CompileScreen(const char* path, const uint8_t* screen, const ImageCells& placement, ImageBytes& image,
                   char (&message)[kCompileMessageCapacity]);

}  // namespace authoring

// Image files made from what a user writes: a text source, or a raw screen
// or the cells of art (or a rectangle of them). Each failure is one
// diagnostic about the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/diagnostic.h"
#include "authoring/image_cells.h"
#include "authoring/image_encoder.h"

namespace authoring {

// Reads the source at `path`, parses and encodes it. On failure returns false
// with `problem` about `path`, at the line and column of the fault when it
// has one.
bool CompileSourceFile(const char* path, ImageBytes& image, Diagnostic& problem);

// Parses and encodes the source text already read from `path`, as
// CompileSourceFile does (standard input cannot be read twice).
bool CompileSourceText(const char* path, const char* text, size_t length, ImageBytes& image, Diagnostic& problem);

// Reads the raw screen (a whole screen's bytes) at `path` and encodes the rectangle, kind and
// variant that `placement` gives (its cells are ignored). On failure returns
// false with `problem` about `path`.
bool CompileRawScreen(const char* path, const ImageCells& placement, ImageBytes& image, Diagnostic& problem);

// Encodes the rectangle, kind and variant that `placement` gives of the
// whole screen's bytes at `screen` (art's window, or a screen image's cells),
// as CompileRawScreen does; `path` names the input in `problem` on failure.
bool CompileScreen(const char* path, const uint8_t* screen, const ImageCells& placement, ImageBytes& image,
                   Diagnostic& problem);

}  // namespace authoring

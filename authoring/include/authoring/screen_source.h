// The `.screen` text source of an image (docs/screen-source.md): parsing one
// from memory into cells, and writing cells back as a source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/diagnostic.h"
#include "authoring/image_cells.h"

namespace authoring {

// A source file longer than this is refused before parsing.
constexpr size_t kMaxSourceBytes = 1024 * 1024;

// Room for any source that WriteScreenSource writes, with a short note.
constexpr size_t kSourceTextCapacity = 32 * 1024;

// Keys a legend can bind: printable ASCII without the space, '|' and '#'.
// An image with more distinct attributes is written with an attributes grid.
constexpr int kLegendKeyCount = 92;

// Parses the `length` bytes at `text`, which may be anything. On success fills
// `cells` and returns true; otherwise sets `error`'s line, column (both from
// 1) and text, its file left null for the caller, and leaves `cells` in an
// unspecified state.
bool ParseScreenSource(const char* text, size_t length, ImageCells& cells, Diagnostic& error);

// Writes `cells` as a source into `out` and returns its length (0 when
// `capacity` is too small). `note`, when not null, is one line of text that
// goes into a comment at the top. Encoding the source gives back the cells.
size_t WriteScreenSource(const ImageCells& cells, const char* note, char* out, size_t capacity);

// The colours of an attribute in words, "bright white on blue, blinking",
// into `out` (NUL-terminated); returns the length.
size_t DescribeAttribute(uint8_t attribute, char* out, size_t capacity);

}  // namespace authoring

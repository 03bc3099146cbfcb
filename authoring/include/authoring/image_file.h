// Image files and other inputs read as the programs read them (at most the
// first kMaxImageBytes of an image), and outputs written whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/diagnostic.h"
#include "authoring/image_encoder.h"

namespace authoring {

// A `path` of "-" reads standard input.
// Inputs open at once even where nothing writes to them (a FIFO without a
// writer reads as empty).
//
// Reads at most kMaxImageBytes of the file at `path` into `image`; `fileLength`
// receives the whole file's length (for anything but a regular file, the
// bytes read). Returns false with `problem` set when it cannot be read.
bool ReadImageFile(const char* path, ImageBytes& image, uint64_t& fileLength, Diagnostic& problem);

// Reads a whole file of at most `capacity` bytes into `out`. Returns false
// with `problem` set when it cannot be read or is longer.
bool ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t& length, Diagnostic& problem);

// Writes `length` bytes to `path`, or to standard output for "-", as every
// output is written (output_file.h): whole or not at all. Returns false with
// `problem` set when that fails; what was at `path` then stays.
bool WriteWholeFile(const char* path, const void* bytes, size_t length, Diagnostic& problem);

}  // namespace authoring

// Where a picture's bytes go: a file the caller opened and commits or
// abandons (a batch of pictures is flushed to disk once), or the caller's
// memory, as a page that holds its picture takes it. The PNG and GIF
// writers both write through one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/diagnostic.h"
#include "authoring/output_file.h"

namespace picture {

struct PictureSink {
  authoring::OutputFile* File;  // null: into Bytes
  uint8_t* Bytes;               // Capacity bytes, the first Length of them written
  size_t Capacity;
  size_t Length;
};

// Adds `length` bytes to the sink; false with `problem` set when the file
// cannot be written or the memory is full.
bool WriteToSink(PictureSink& sink, const uint8_t* bytes, size_t length, authoring::Diagnostic& problem);

}  // namespace picture

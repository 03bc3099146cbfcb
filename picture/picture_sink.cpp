// A picture's bytes into a file or into memory.
#include "picture/picture_sink.h"

#include <cstdio>
#include <cstring>

namespace picture {

// Sends bytes to the sink's file when it has one, else appends them to its memory whole or not at
// all.
bool WriteToSink(PictureSink& sink, const uint8_t* bytes, size_t length, authoring::Diagnostic& problem) {
  if (length == 0) return true;
  if (sink.File != nullptr) return authoring::WriteOutputFile(*sink.File, bytes, length, problem);
  // Subtracting avoids the wrap Length + length could have; with 100 of 128 bytes used, 28 more
  // fit and 29 do not.
  if (sink.Capacity - sink.Length < length) {
    return authoring::SetDiagnosticText(problem, "the picture is larger than the %zu bytes kept for it",
                                        sink.Capacity);
  }
  std::memcpy(sink.Bytes + sink.Length, bytes, length);
  sink.Length += length;
  return true;
}

}  // namespace picture

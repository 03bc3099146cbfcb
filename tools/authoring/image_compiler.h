// Image files made from what a user writes: a text source, or a raw screen
// (or a rectangle of it). Each failure is one line naming the file.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The kinds of art encode reads.
enum class ArtKind : uint8_t {
  Ansi,        // ANSI art as the DOS editors save it
  BinaryText,  // .bin: character and attribute pairs, row by row
  XBin,        // .xb: header, palette, font, cells raw or compressed
};

// What to read of the art: its kind, the first row taken, and for BinaryText
// the width when SAUCE does not give one (0: the default of 160).
struct ArtRequest {
  ArtKind Kind;
  int FromRow;
  int Width;
};

// Reads the art at `path` (at most kMaxSourceBytes), takes the 25 rows from
// request.FromRow onto a blank screen and encodes it as CompileRawScreen
// encodes a raw screen; `notes` tells the art's size and flags, for warnings
// about what was cut or cannot be kept. ANSI art that is binary art (an
// XBin signature, a SAUCE data type of BinaryText or XBin, a .bin or .xb
// name) is refused, as is a first row past the art's last. On failure
// returns false with `message` set to "PATH: problem".
bool CompileArtFile(const char* path, const ArtRequest& request, const ImageCells& placement, ImageBytes& image,
                    ArtNotes& notes, char (&message)[kCompileMessageCapacity]);

}  // namespace authoring

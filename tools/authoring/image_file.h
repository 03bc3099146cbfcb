// Image files as the programs see them: at most their first 4010 bytes, shown
// one over the other on a screen that starts blank, and read back as cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screenlib/screenlib.h"
#include "tools/authoring/image_cells.h"
#include "tools/authoring/image_encoder.h"

namespace authoring {

struct FileProblem {
  char Message[160];  // one line, without the file name
};

// Reads at most kMaxImageBytes of the file at `path` into `image`; `fileLength`
// receives the whole file's length (for anything but a regular file, the
// bytes read). Returns false with `problem` set when it cannot be read.
bool ReadImageFile(const char* path, ImageBytes& image, uint64_t& fileLength, FileProblem& problem);

// Reads a whole file of at most `capacity` bytes into `out`. Returns false
// with `problem` set when it cannot be read or is longer.
bool ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t& length, FileProblem& problem);

// Writes `length` bytes to `path`, or to standard output for "-". Returns
// false with `problem` set when that fails.
bool WriteWholeFile(const char* path, const void* bytes, size_t length, FileProblem& problem);

// The kind and variant the library recognises in the first kMaxImageBytes of
// `image`, as the viewer names a file. Resets the library and the screen.
screenlib::ImageKind DetectKind(const ImageBytes& image, bool& isRotated);

// The viewer's text for a kind: "compressed screen", ..., or "unknown".
const char* KindText(screenlib::ImageKind kind);

// Starts a screen as the programs do: spaces in attribute 0x07, the library's
// planes, placement and buffer zeroed, a colour display or a monochrome one.
void StartComposing(bool isMonochrome);

// Loads the image into ImageBuffer from position 1 (at most its first 4010
// bytes; later positions keep what they held) and shows it with DisplayImage.
// Returns the kind recognised; an unknown image changes nothing.
screenlib::ImageKind ComposeImage(const ImageBytes& image);

// The 4000 bytes of the composed screen.
const uint8_t* ComposedScreen();

// Where a cell stream ends, found by walking its items without decoding.
struct StreamExtent {
  bool IsComplete;      // both planes got all their cells from the bytes given
  bool IsPastPlaneEnd;  // a run reached past the last cell of its plane
  size_t End;           // offset just past the attribute plane's last item
};

// Walks the two planes of `cellsPerPlane` cells each, starting at image byte
// `start`, as the decoder reads them.
StreamExtent MeasureCellStream(const uint8_t* image, size_t length, size_t start, int cellsPerPlane,
                               bool isRotated);

// What DecodeImageCells found beyond the cells, for a note in a source.
struct DecodeNotes {
  bool IsBinaryScreen;    // a raw screen, given as a plain full screen
  bool IsShortestForm;    // encoding the cells gives back exactly the image
  size_t EncodedLength;   // length of the image that the cells encode to
};

// The cells of a recognised image, decoded by the library on a colour display.
// Fails for an unknown image, a block that does not lie on the screen and a
// stream that ends before its last cell.
bool DecodeImageCells(const ImageBytes& image, ImageCells& cells, DecodeNotes& notes, FileProblem& problem);

}  // namespace authoring

// A recognised image turned back into its cells: the walk of its cell stream
// and the cells as the library decodes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/image_cells.h"
#include "authoring/image_encoder.h"
#include "authoring/image_file.h"

namespace authoring {

// Where a cell stream ends, found by walking its items without decoding.
struct StreamExtent {
  bool IsComplete;      // both planes got all their cells from the bytes given
  bool IsPastPlaneEnd;  // a run reached past the last cell of its plane
  size_t End;           // offset just past the attribute plane's last item
  int CutPlane;         // when not complete: 0 the character plane, 1 the attribute plane
  int CutCells;         // when not complete: the cells that plane got
};

// Walks the two planes of `cellsPerPlane` cells each, starting at image byte
// `start`, as the decoder reads them.
StreamExtent MeasureCellStream(const uint8_t* image, size_t length, size_t start, int cellsPerPlane,
                               bool isRotated);

// The damage of a recognised image's stream, for a warning.
struct StreamDamage {
  bool IsCompressed;   // only a compressed image has a stream
  StreamExtent Extent;
  int CellsPerPlane;   // the cells each plane should get
  uint64_t LeftOver;   // bytes of the file after the stream's end, none read
};

// Measures the stream of `image`, the first bytes of a file of `fileLength`
// bytes, as the library reads it: the cells each plane gets (none for a block
// whose cell count the library takes as negative) and what follows.
StreamDamage MeasureStreamDamage(const ImageBytes& image, uint64_t fileLength);

// What DecodeImageCells found beyond the cells, for a note in a source.
struct DecodeNotes {
  bool IsBinaryScreen;    // a raw screen, given as a plain full screen
  bool IsShortestForm;    // encoding the cells gives back exactly the image
  size_t EncodedLength;   // length of the image that the cells encode to
};

// The cells of a recognised image, decoded by the library on a colour display.
// Fails for an unknown image, a block that does not lie on the screen and a
// stream that ends before its last cell.
bool DecodeImageCells(const ImageBytes& image, ImageCells& cells, DecodeNotes& notes, Diagnostic& problem);

}  // namespace authoring

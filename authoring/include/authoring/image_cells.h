// The cells of one image as the authoring tools hold them: its kind, variant,
// placement and the character and attribute of every cell.
#pragma once

#include <cstdint>

#include "pcscreen/cell_store.h"

namespace authoring {

struct ImageCells {
  bool IsBlock;                  // false: a full screen, 80 x 25 at column 0, row 0
  bool IsRotated;                // stored in the rotated variant
  pcscreen::CellRect Placement;  // where the image lies on the screen
  // Cell k (from 0) is row k / Width, column k % Width of the image.
  uint8_t Chars[pcscreen::kScreenCells];
  uint8_t Attrs[pcscreen::kScreenCells];
};

// Number of cells in each plane of the image.
inline int CountCells(const ImageCells& cells) { return cells.Placement.Width * cells.Placement.Height; }

// Sets `cells` to a full screen (80 x 25 at 0, 0) in the given variant.
void SetFullScreenPlacement(ImageCells& cells, bool isRotated);

// Fills the cells of the image's rectangle from a whole screen's bytes of
// text cell memory (character, attribute, row by row); the placement must be
// on screen.
void CopyCellsFromScreen(const uint8_t* screenBytes, ImageCells& cells);

}  // namespace authoring

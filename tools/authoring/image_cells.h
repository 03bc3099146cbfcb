// The cells of one image as the authoring tools hold them: its kind, variant,
// placement and the character and attribute of every cell.
#pragma once

#include <cstdint>

#include "pcscreen/cell_store.h"

namespace authoring {

constexpr int kMaxCells = pcscreen::kScreenColumns * pcscreen::kScreenRows;  // 2000

struct ImageCells {
  bool IsBlock;    // false: a full screen, 80 x 25 at column 0, row 0
  bool IsRotated;  // stored in the rotated variant
  uint8_t Left;    // first column, 0-based
  uint8_t Top;     // first row, 0-based
  uint8_t Width;   // columns
  uint8_t Height;  // rows
  // Cell k (from 0) is row k / Width, column k % Width of the image.
  uint8_t Chars[kMaxCells];
  uint8_t Attrs[kMaxCells];
};

// Number of cells in each plane of the image.
inline int CountCells(const ImageCells& cells) { return cells.Width * cells.Height; }

// Whether the image has at least one cell and lies wholly on the 80 x 25 screen.
inline bool IsOnScreen(const ImageCells& cells) {
  return cells.Width >= 1 && cells.Height >= 1 && cells.Left + cells.Width <= pcscreen::kScreenColumns &&
         cells.Top + cells.Height <= pcscreen::kScreenRows;
}

// Sets `cells` to a full screen (80 x 25 at 0, 0) in the given variant.
void SetFullScreenPlacement(ImageCells& cells, bool isRotated);

// Fills the cells of the image's rectangle from 4000 bytes of text cell
// memory (character, attribute, row by row); the placement must be on screen.
void CopyCellsFromScreen(const uint8_t* screenBytes, ImageCells& cells);

}  // namespace authoring

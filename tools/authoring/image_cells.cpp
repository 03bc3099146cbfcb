// The cells of one image: its placement, and its cells taken from a screen.
#include "tools/authoring/image_cells.h"

#include "pcscreen/cell_store.h"

namespace authoring {
namespace {

constexpr int kRowBytes = pcscreen::kScreenColumns * 2;

}  // namespace

void SetFullScreenPlacement(ImageCells& cells, bool isRotated) {
  cells.IsBlock = false;
  cells.IsRotated = isRotated;
  cells.Left = 0;
  cells.Top = 0;
  cells.Width = pcscreen::kScreenColumns;
  cells.Height = pcscreen::kScreenRows;
}

void CopyCellsFromScreen(const uint8_t* screenBytes, ImageCells& cells) {
  const int count = CountCells(cells);
  for (int k = 0; k < count; ++k) {
    const int row = cells.Top + k / cells.Width;
    const int column = cells.Left + k % cells.Width;
    const uint8_t* cell = screenBytes + row * kRowBytes + column * 2;
    cells.Chars[k] = cell[0];
    cells.Attrs[k] = cell[1];
  }
}

}  // namespace authoring

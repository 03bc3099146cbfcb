// The cells of one image: its placement, and its cells taken from a screen.
#include "authoring/image_cells.h"

#include "pcscreen/cell_store.h"

namespace authoring {

void SetFullScreenPlacement(ImageCells& cells, bool isRotated) {
  cells.IsBlock = false;
  cells.IsRotated = isRotated;
  cells.Placement = {.Width = pcscreen::kScreenColumns, .Left = 0, .Height = pcscreen::kScreenRows, .Top = 0};
}

void CopyCellsFromScreen(const uint8_t* screenBytes, ImageCells& cells) {
  const pcscreen::CellRect& placement = cells.Placement;
  const int count = CountCells(cells);
  for (int k = 0; k < count; ++k) {
    const int row = placement.Top + k / placement.Width;
    const int column = placement.Left + k % placement.Width;
    const uint8_t* cell = screenBytes + row * pcscreen::kRowBytes + column * 2;
    cells.Chars[k] = cell[0];
    cells.Attrs[k] = cell[1];
  }
}

}  // namespace authoring

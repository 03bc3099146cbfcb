// The library's side towards the display: colour or monochrome, the folding
// of attributes for a monochrome display, and painting the planes.
#include <algorithm>

#include "console/cell_store.h"
#include "screenlib/screenlib_internal.h"

namespace screenlib {
namespace {

bool IsColourDisplay = true;
uint16_t TextSegment = console::kColourSegment;

constexpr int kRowBytes = console::kScreenColumns * 2;

}  // namespace

bool IsColour() { return IsColourDisplay; }

uint16_t VideoSegment() { return TextSegment; }

void InitVideo() {
  // Only the low byte is the mode; the high byte tells about extra rows.
  if ((console::StartupVideoMode() & 0xFF) == console::kMonoTextMode) {
    IsColourDisplay = false;
    TextSegment = console::kMonoSegment;
  } else {
    IsColourDisplay = true;
    TextSegment = console::kColourSegment;
  }
}

void MapMonoAttribute(uint8_t& attribute) {
  if (IsColourDisplay) return;
  const uint8_t foreground = attribute & 0x0F;
  const uint8_t blink = attribute & 0x80;
  const uint8_t background = (attribute >> 4) & 0x07;
  uint8_t foldedForeground = 0;
  if (foreground >= 8) {
    foldedForeground = 15;
  } else if (foreground >= 1) {
    foldedForeground = 7;
  }
  uint8_t foldedBackground = 7;
  if (background != 7) foldedBackground = foldedForeground != 0 ? 0 : 7;
  attribute = static_cast<uint8_t>(blink | (foldedBackground << 4) | foldedForeground);
}

void ShowFullScreen() {
  uint8_t* cells = console::TextCellMemory(TextSegment);
  for (int i = 1; i <= kPlaneCells; ++i) {
    cells[(i - 1) * 2] = CharPlane[i];
    cells[(i - 1) * 2 + 1] = AttrPlane[i];
  }
}

void ShowBlock() {
  // The rectangle is taken at full precision rather than with the 8-bit last
  // row and column of the original: a block that reaches off the screen is
  // clipped to it (no wrap to the next row, nothing past row 24), and a width
  // or height of 0 paints nothing. The plane index still counts every cell of
  // the rectangle, painted or not, so the visible part shows the right cells.
  const int width = BlockGeometry.BlockWidth;
  const int height = BlockGeometry.BlockHeight;
  const int left = BlockGeometry.BlockLeft;
  const int top = BlockGeometry.BlockTop;
  if (width == 0 || height == 0) return;
  const int lastRow = std::min(top + height - 1, console::kScreenRows - 1);
  const int lastColumn = std::min(left + width - 1, console::kScreenColumns - 1);
  if (left > lastColumn) return;
  uint8_t* cells = console::TextCellMemory(TextSegment);
  for (int row = top; row <= lastRow; ++row) {
    const int firstIndex = (row - top) * width + 1;
    uint8_t* out = cells + row * kRowBytes + left * 2;
    for (int column = left; column <= lastColumn; ++column) {
      const int i = firstIndex + (column - left);
      if (i > kPlaneCells) return;  // the planes end here; later cells would read past them
      *out++ = CharPlane[i];
      *out++ = AttrPlane[i];
    }
  }
}

}  // namespace screenlib

// The library's side towards the display: colour or monochrome, the folding
// of attributes for a monochrome display, and painting the planes.
#include <algorithm>

#include "pcscreen/cell_store.h"
#include "pcscreen/pc_display.h"
#include "screenlib_internal.h"

namespace screenlib {
namespace {

bool IsColourDisplay = true;
uint16_t TextSegment = pcscreen::kColourSegment;

// Writes `count` cells into `out`, each its character then its attribute.
// The three never overlap; saying so lets the compiler copy many cells at once.
inline void PaintCells(uint8_t* __restrict out, const uint8_t* __restrict characters,
                       const uint8_t* __restrict attributes, int count) {
  for (int i = 0; i < count; ++i) {
    out[i * 2] = characters[i];
    out[i * 2 + 1] = attributes[i];
  }
}

// PaintCells for any count: sixteen cells a step, a number the compiler can
// copy at once, then the rest.
constexpr int kCellsAtOnce = 16;

void PaintCellsInSteps(uint8_t* out, const uint8_t* characters, const uint8_t* attributes, int count) {
  const int stepped = count / kCellsAtOnce * kCellsAtOnce;
  for (int done = 0; done < stepped; done += kCellsAtOnce) {
    PaintCells(out + done * 2, characters + done, attributes + done, kCellsAtOnce);
  }
  PaintCells(out + stepped * 2, characters + stepped, attributes + stepped, count - stepped);
}

}  // namespace

bool IsColour() { return IsColourDisplay; }

uint16_t VideoSegment() { return TextSegment; }

void InitVideo() {
  // Only the low byte is the mode; the high byte tells about extra rows.
  if ((pcscreen::StartupVideoMode() & 0xFF) == pcscreen::kMonoTextMode) {
    IsColourDisplay = false;
    TextSegment = pcscreen::kMonoSegment;
  } else {
    IsColourDisplay = true;
    TextSegment = pcscreen::kColourSegment;
  }
}

void MapMonoAttribute(uint8_t& attribute) {
  if (IsColourDisplay) return;
  const int foreground = pcscreen::ForegroundOf(attribute);
  const int background = pcscreen::BackgroundOf(attribute);
  int foldedForeground = 0;
  if (foreground >= 8) {
    foldedForeground = 15;
  } else if (foreground >= 1) {
    foldedForeground = 7;
  }
  int foldedBackground = 7;
  if (background != 7) foldedBackground = foldedForeground != 0 ? 0 : 7;
  attribute = pcscreen::MakeAttribute(foldedForeground, foldedBackground, pcscreen::IsBlinking(attribute));
}

void ShowFullScreen() {
  PaintCells(pcscreen::TextCellMemory(TextSegment), &CharPlane[1], &AttrPlane[1], pcscreen::kScreenCells);
}

void ShowBlock() {
  // The rectangle is taken at full precision rather than with the 8-bit last
  // row and column of the original: a block that reaches off the screen is
  // clipped to it (no wrap to the next row, nothing past row 24), and a width
  // or height of 0 paints nothing. The plane index still counts every cell of
  // the rectangle, painted or not, so the visible part shows the right cells.
  const int width = BlockGeometry.Width;
  const int height = BlockGeometry.Height;
  const int left = BlockGeometry.Left;
  const int top = BlockGeometry.Top;
  if (width == 0 || height == 0) return;
  const int lastRow = std::min(top + height - 1, pcscreen::kScreenRows - 1);
  const int lastColumn = std::min(left + width - 1, pcscreen::kScreenColumns - 1);
  if (left > lastColumn) return;
  uint8_t* cells = pcscreen::TextCellMemory(TextSegment);
  const int rowCells = lastColumn - left + 1;
  for (int row = top; row <= lastRow; ++row) {
    const int firstIndex = (row - top) * width + 1;
    // The planes end at cell kScreenCells; later cells would read past them.
    const int count = std::min(rowCells, pcscreen::kScreenCells + 1 - firstIndex);
    if (count <= 0) return;
    PaintCellsInSteps(cells + row * pcscreen::kRowBytes + left * 2, &CharPlane[firstIndex], &AttrPlane[firstIndex],
                      count);
    if (count < rowCells) return;
  }
}

}  // namespace screenlib

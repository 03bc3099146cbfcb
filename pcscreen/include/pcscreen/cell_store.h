// The 80 x 25 text screen: its sizes, a rectangle of its cells, the cell
// memory that the console shows on the terminal, and the video mode the
// display started in.
//
// On the original machine the cell memory lay at segment 0xB800 (colour) or
// 0xB000 (monochrome mode 7). Here both segments name the one store below.
#pragma once

#include <cstdint>

namespace pcscreen {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;  // 2000
constexpr int kRowBytes = kScreenColumns * 2;                // a character byte and an attribute byte per cell
constexpr int kScreenBytes = kScreenCells * 2;               // 4000

// A rectangle of cells on the screen, 0-based. The fields are in the order
// the screen-image library holds a block's placement in; fill them by name.
struct CellRect {
  uint8_t Width;   // columns
  uint8_t Left;    // first column
  uint8_t Height;  // rows
  uint8_t Top;     // first row

  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// Whether `rect` has at least one cell and lies wholly on the screen.
inline bool IsOnScreen(const CellRect& rect) {
  return rect.Width >= 1 && rect.Height >= 1 && rect.Left + rect.Width <= kScreenColumns &&
         rect.Top + rect.Height <= kScreenRows;
}

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;

constexpr uint8_t kColourTextMode = 3;
constexpr uint8_t kMonoTextMode = 7;

// The cell store as seen from a segment: character byte at offset
// row * kRowBytes + column * 2, attribute byte after it. Both segments give
// the same kScreenBytes bytes; any other segment does too, so a write never
// goes astray.
uint8_t* TextCellMemory(uint16_t segment);

// Low byte the video mode (7 = monochrome text), high byte 1 when rows exceed 25.
uint16_t StartupVideoMode();
void SetStartupVideoMode(uint16_t mode);

// Fills the store with spaces in attribute 0x07.
void ClearCellStore();

}  // namespace pcscreen

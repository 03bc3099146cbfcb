// The pager's frame as cells at the terminal's size, from its state: the
// art on every row but the last, the status line on the last, and the
// list, the SAUCE panel and the help panel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "pager/pager_state.h"

namespace pager {

// What the status line tells beside the state.
struct ScreenFacts {
  const art::Canvas* Canvas;  // the open file's art, or null when it cannot be shown
  int BaudRate;               // during playback
  size_t PlayedBytes;
  size_t TotalBytes;
  // The picture goes out as an image over its rows, which are left blank;
  // ViewRows canvas rows show at a time (0: the rows above the status line).
  bool IsPixelPicture;
  int ViewRows;
};

// Looks of the pager's own rows.
constexpr uint8_t kStatusAttribute = 0x70;   // black on light grey
constexpr uint8_t kHeadingAttribute = 0x1F;  // bright white on blue
constexpr uint8_t kChoiceAttribute = 0x70;   // black on light grey: reverse on a monochrome terminal too
constexpr uint8_t kPanelAttribute = 0x1F;
constexpr uint8_t kPlainAttribute = 0x07;

// Fills `cells` (`columns` x `rows`, character then attribute) with the frame.
void LayOutScreen(const PagerState& state, const ScreenFacts& facts, uint8_t* cells, int columns, int rows);

}  // namespace pager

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
  // The art's cells carry their colours of their own into the frame's (a
  // piece in 24-bit or 256 colours, in a look that shows them).
  bool IsOwnColourShown = false;
};

// The frame's cells' colours of their own, laid out as its cells
// (terminal::OwnCellColours): Flags 0 for every cell but the art's own.
struct ScreenColours {
  uint8_t* Flags;
  pcscreen::Rgb* Foregrounds;
  pcscreen::Rgb* Backgrounds;
};

// Looks of the pager's own rows.
constexpr uint8_t kStatusAttribute = 0x70;   // black on light grey
constexpr uint8_t kHeadingAttribute = 0x1F;  // bright white on blue
constexpr uint8_t kChoiceAttribute = 0x70;   // black on light grey: reverse on a monochrome terminal too
constexpr uint8_t kPanelAttribute = 0x1F;
constexpr uint8_t kPlainAttribute = 0x07;

// Fills `cells` (`columns` x `rows`, character then attribute) with the
// frame, and `own`, where given, with the cells' colours of their own.
void LayOutScreen(const PagerState& state, const ScreenFacts& facts, uint8_t* cells, int columns, int rows,
                  const ScreenColours* own = nullptr);

}  // namespace pager

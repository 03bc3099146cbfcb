/*
 * Keeps one screen buffer and the start mode in static storage, shared by all callers.
 */
#include "pcscreen/cell_store.h"

#include "pcscreen/pc_display.h"

namespace pcscreen {
namespace {

// Zero bytes, not spaces, until ClearCellStore or a caller writes here.
uint8_t CellStore[kScreenBytes];
uint16_t VideoModeAtStart = kColourTextMode;

}  // namespace

uint8_t* TextCellMemory(uint16_t /*segment*/) { return CellStore; }

uint16_t StartupVideoMode() { return VideoModeAtStart; }

void SetStartupVideoMode(uint16_t mode) { VideoModeAtStart = mode; }

void ClearCellStore() {
  // One cell per pass; the last, at 3998, ends on byte 3999.
  for (int offset = 0; offset < kScreenBytes; offset += 2) {
    CellStore[offset] = ' ';
    CellStore[offset + 1] = pcscreen::kBlankAttribute;
  }
}

}  // namespace pcscreen

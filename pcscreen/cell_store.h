// The 80 x 25 text cell memory that the console shows on the terminal, and
// the video mode the display started in.
//
// On the original machine the cell memory lay at segment 0xB800 (colour) or
// 0xB000 (monochrome mode 7). Here both segments name the one store below.
#pragma once

#include <cstdint>

namespace pcscreen {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;

constexpr uint8_t kColourTextMode = 3;
constexpr uint8_t kMonoTextMode = 7;

// The cell store as seen from a segment: character byte at offset
// row * 160 + column * 2, attribute byte after it. Both segments give the
// same 4000 bytes; any other segment does too, so a write never goes astray.
uint8_t* TextCellMemory(uint16_t segment);

// Low byte the video mode (7 = monochrome text), high byte 1 when rows exceed 25.
uint16_t StartupVideoMode();
void SetStartupVideoMode(uint16_t mode);

// Fills the store with spaces in attribute 0x07.
void ClearCellStore();

}  // namespace pcscreen

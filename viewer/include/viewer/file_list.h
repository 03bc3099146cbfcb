// The names of the directory entries the viewer will offer, in search order.
#pragma once

#include <cstdint>
#include <string_view>

namespace viewer {

constexpr int16_t kFileListCapacity = 512;

// Adds the entries of the current directory that match `pattern` and pass the
// acceptance test for `mask` behind those in the list, or into an emptied list
// when `append` is false. Writes "Reading Directory" at the top of the screen.
void ScanDirectory(std::string_view pattern, uint8_t mask, bool append);

// Whether an entry with attribute byte `attribute` is taken for `mask`.
bool IsAcceptedEntry(uint8_t attribute, uint8_t mask);

// Number of entries in use, 0 to 512.
int16_t FileCount();

// Entry `number` (1 to FileCount()); the empty string outside that range.
const char* FileEntry(int16_t number);

// Lowers FileCount by one: the last entry is used up.
void DropLastFile();

}  // namespace viewer

// Text from outside (file names, arguments) made safe to print on a terminal.
#pragma once

#include <cstddef>

namespace authoring {

// Room for a file name in a message; a longer name is cut and ends in "...".
constexpr size_t kSafeNameCapacity = 512;

// Copies `text` into `out` (NUL-terminated, at most `capacity` bytes with the
// NUL) so that no byte of it can act on a terminal: printable ASCII and valid
// UTF-8 letters pass, a backslash becomes "\\", and control characters,
// bidirectional controls and bytes that are not valid UTF-8 become "\xNN".
void FormatSafeText(const char* text, char* out, size_t capacity);

}  // namespace authoring

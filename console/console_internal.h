// What the parts of the console share among themselves.
#pragma once

#include <cstdint>

namespace console {

// Stores a failing operation's status number; 0 is ignored, so success leaves
// IoStatus as it was.
void RecordIoStatus(uint16_t status);

}  // namespace console

// One directory's names and the DOS name each is shown as: an 8.3 name in
// upper case, or a unique alias. Names are taken in sorted order, so the same
// directory contents give the same DOS names on every reading and machine.
#pragma once

#include <string_view>

namespace dosfs {

// Names kept from one directory: as many as a 16-bit slot index reaches. A
// larger directory keeps its first names in name order; the others are
// neither found nor opened by alias.
constexpr int kListingCapacity = 32767;

// The longest name a directory holds, and its NUL.
constexpr int kNameBytes = 256;

// Reads the names of the directory open as `directoryFd` (the descriptor
// stays open and unmoved) and gives each its DOS name. "." and ".." are noted
// apart. Returns 0, or the errno value when the directory cannot be read.
int ListDirectory(int directoryFd);

// Names kept by the last ListDirectory.
int ListedCount();

// The real name and the DOS name of entry `index` (0 to ListedCount() - 1),
// in case-insensitive name order.
std::string_view ListedName(int index);
std::string_view ListedDosName(int index);

// Whether entry `index` is shown by an alias whose extension is shorter than
// the name's own.
bool IsListedExtensionCut(int index);

// Whether the directory had its "." and ".." entries.
bool HasDotEntry();
bool HasDotDotEntry();

}  // namespace dosfs

// What libarchive and the decoders under it hold, counted and held to
// kMaxLibraryMemoryBytes. They have no limit of their own: a 7z of a few
// kilobytes may declare a 4 GiB dictionary and fill it, a ZIP's central
// directory is held whole. So while an archive is read, the allocator of
// the reading thread counts what it hands out and refuses past the limit;
// libarchive then fails as it does when memory runs out.
//
// Counted by replacing the C library's malloc, free, calloc and realloc with
// ones that forward to it. A build under AddressSanitizer keeps the
// sanitizer's allocator: nothing is counted there (IsLibraryMemoryHeld).
#pragma once

#include <cstddef>

namespace archives {

// Starts the count afresh, for an archive just opened: one archive is open
// at a time, and what it holds is counted from its opening to its freeing.
void StartLibraryMemory();

// Counts what this thread allocates and frees between the two: around
// every call into libarchive.
void WatchLibraryMemory();
void UnwatchLibraryMemory();

// Whether an allocation was refused since WatchLibraryMemory.
bool IsLibraryMemoryRefused();

// The most held at once since StartLibraryMemory.
size_t FindLibraryMemoryPeak();

// Whether this build counts at all.
bool IsLibraryMemoryHeld();

}  // namespace archives

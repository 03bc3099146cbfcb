// libarchive's memory counted by the allocator itself: the C library's
// malloc, free, calloc and realloc replaced by ones that forward to its own
// (__libc_malloc and the rest), counting on the one thread that reads an
// archive, while it is inside libarchive. A block's size is what the C
// library's allocator says it is (malloc_usable_size), so nothing is added
// to a block and every block stays the C library's.
#include "archives/library_memory.h"

#include <malloc.h>

#include <cstdint>

#include "archives/archive_members.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SCREENSHOW_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SCREENSHOW_OWN_ALLOCATOR 0
#endif
#endif
#ifndef SCREENSHOW_OWN_ALLOCATOR
#define SCREENSHOW_OWN_ALLOCATOR 1
#endif

namespace archives {
namespace {

// Only the thread inside libarchive counts; every other thread, and this one
// outside it, allocates as if nothing were here.
thread_local bool IsWatching = false;

// What the open archive holds: allocated while watched, less what was freed
// while watched. A block allocated outside and freed inside (a name libarchive
// converted when asked for it) takes off what it never added, so the count
// stays at zero or above rather than going below.
size_t HeldBytes = 0;
size_t PeakBytes = 0;
bool IsRefused = false;

#if SCREENSHOW_OWN_ALLOCATOR
// Whether `size` more bytes stay within the limit; refuses, and remembers it, when not.
bool IsWithinLimit(size_t size) {
  if (size <= kMaxLibraryMemoryBytes && HeldBytes <= kMaxLibraryMemoryBytes - size) return true;
  IsRefused = true;
  return false;
}

void AddHeld(void* block) {
  if (block == nullptr) return;
  HeldBytes += malloc_usable_size(block);
  if (HeldBytes > PeakBytes) PeakBytes = HeldBytes;
}

void TakeHeld(size_t size) { HeldBytes = size < HeldBytes ? HeldBytes - size : 0; }

#endif

}  // namespace

void StartLibraryMemory() {
  HeldBytes = 0;
  PeakBytes = 0;
  IsRefused = false;
}

void WatchLibraryMemory() {
  IsRefused = false;
  IsWatching = true;
}

void UnwatchLibraryMemory() { IsWatching = false; }

bool IsLibraryMemoryRefused() { return IsRefused; }

size_t FindLibraryMemoryPeak() { return PeakBytes; }

bool IsLibraryMemoryHeld() { return SCREENSHOW_OWN_ALLOCATOR != 0; }

}  // namespace archives

#if SCREENSHOW_OWN_ALLOCATOR

extern "C" {

void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) noexcept {
  if (!archives::IsWatching) return __libc_malloc(size);
  if (!archives::IsWithinLimit(size)) return nullptr;
  void* block = __libc_malloc(size);
  archives::AddHeld(block);
  return block;
}

void free(void* block) noexcept {
  if (archives::IsWatching && block != nullptr) archives::TakeHeld(malloc_usable_size(block));
  __libc_free(block);
}

void* calloc(size_t count, size_t size) noexcept {
  if (!archives::IsWatching) return __libc_calloc(count, size);
  size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total) || !archives::IsWithinLimit(total)) return nullptr;
  void* block = __libc_calloc(count, size);
  archives::AddHeld(block);
  return block;
}

void* realloc(void* block, size_t size) noexcept {
  if (!archives::IsWatching) return __libc_realloc(block, size);
  const size_t before = block != nullptr ? malloc_usable_size(block) : 0;
  if (size == 0) {  // frees the block
    archives::TakeHeld(before);
    return __libc_realloc(block, size);
  }
  if (size > before && !archives::IsWithinLimit(size - before)) return nullptr;  // the old block stays, as realloc's failure leaves it
  void* moved = __libc_realloc(block, size);
  if (moved == nullptr) return nullptr;
  archives::TakeHeld(before);
  archives::AddHeld(moved);
  return moved;
}

}  // extern "C"

#endif

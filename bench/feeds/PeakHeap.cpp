// Wraps the C library's allocator: the executable's malloc, free, calloc and realloc take
// precedence over the C library's for every shared library too.
#include "PeakHeap.h"

#include <malloc.h>

#include <atomic>

extern "C" {
// The C library's own allocator entry points; the wrappers below call these so they do not call
// themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {
std::atomic<bool> tracking{false};
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

// Adds the signed change to inUse and raises peak to the new total; a failed compare_exchange_weak
// reloads seen, so the loop ends once peak is at least now.
void Count(long long bytes) {
  long long now = inUse += bytes;
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

// Counts the usable size the allocator reports, which can exceed the size asked for; null counts
// as zero.
long long SizeOf(void* block) {
  return block != nullptr ? static_cast<long long>(malloc_usable_size(block)) : 0;
}

void* Counted(void* block) {
  if (tracking) {
    Count(SizeOf(block));
  }
  return block;
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }
// The old block's size comes off first, since the call may move or release it.
void* realloc(void* block, std::size_t size) {
  if (tracking) {
    Count(-SizeOf(block));
  }
  return Counted(__libc_realloc(block, size));
}
void free(void* block) {
  if (tracking) {
    Count(-SizeOf(block));
  }
  __libc_free(block);
}
}

void StartHeapTracking() {
  // Zeroing inUse makes the peak relative to what was held when tracking began.
  inUse = 0;
  peak = 0;
  tracking = true;
}

std::size_t StopHeapTracking() {
  tracking = false;
  return static_cast<std::size_t>(peak.load());
}

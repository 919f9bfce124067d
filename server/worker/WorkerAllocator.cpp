// Linked into the conversion worker alone: an allocation the address-space limit refuses ends
// the worker with kExitOutOfMemory, so that the server can say the feed used too much memory.
// The C libraries the conversion uses do not all survive a failed allocation.
#include <unistd.h>

#include <cstddef>

#include "server/worker/Sanitizers.h"
#include "server/worker/WorkerExit.h"

#if !LENTIX_SANITIZED_BUILD

// glibc's own allocator, under the names it exports for allocators that wrap it.
extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
}

namespace {

void* OrExit(void* allocated, size_t size) {
  if (allocated == nullptr && size > 0) {
    _exit(lentix::server::kExitOutOfMemory);
  }
  return allocated;
}

}  // namespace

extern "C" {
void* malloc(size_t size) {  // NOLINT(readability-identifier-naming)
  return OrExit(__libc_malloc(size), size);
}
// NOLINTNEXTLINE(readability-identifier-naming)
void* calloc(size_t count, size_t size) { return OrExit(__libc_calloc(count, size), count * size); }
// NOLINTNEXTLINE(readability-identifier-naming)
void* realloc(void* old, size_t size) { return OrExit(__libc_realloc(old, size), size); }
}

#endif

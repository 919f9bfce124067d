#pragma once

// Sanitizer runtimes reserve terabytes of address space, make system calls of their own and
// replace the allocator: a worker built with one runs without the address-space limit and the
// system-call filter.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LENTIX_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LENTIX_SANITIZED_BUILD 1
#endif
#endif
#ifndef LENTIX_SANITIZED_BUILD
#define LENTIX_SANITIZED_BUILD 0
#endif

namespace lentix::server {

inline constexpr bool kSanitizedBuild = LENTIX_SANITIZED_BUILD == 1;

}  // namespace lentix::server

#pragma once
#include <cstdio>
#include <exception>

namespace lentix::server {

// Runs `body` for a C library's callback, which no exception may cross: a failure is written to
// stderr with `where` and `fallback` returned in its place.
template <typename Result, typename Body>
Result NoThrow(const char* where, Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lentix-server: %s failed: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "lentix-server: %s failed\n", where);
  }
  return fallback;
}

}  // namespace lentix::server

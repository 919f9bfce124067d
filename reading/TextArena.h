#pragma once
#include <memory>
#include <memory_resource>
#include <span>
#include <string_view>

// Storage for the strings of a parser's elements: bump allocation, released all at once, so the
// elements themselves hold only views and need no destruction of their own.
class TextArena {
 public:
  char* Allocate(std::size_t size) { return static_cast<char*>(memory_.allocate(size, 1)); }
  std::string_view Copy(std::string_view text);
  // text with its ASCII letters a..z upper-cased: text itself when it has none, else a copy.
  std::string_view Upper(std::string_view text);
  template <class T>
  std::span<const T> CopyArray(std::span<const T> items) {
    if (items.empty()) {
      return {};
    }
    T* copy = static_cast<T*>(memory_.allocate(items.size_bytes(), alignof(T)));
    std::uninitialized_copy(items.begin(), items.end(), copy);
    return {copy, items.size()};
  }
  void Release() { memory_.release(); }

 private:
  std::pmr::monotonic_buffer_resource memory_;
};

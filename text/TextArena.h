#pragma once
#include <memory>
#include <memory_resource>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

namespace lentix {

// Storage for a parser's scanned texts and its elements' strings and parameter lists: bump
// allocation, released all at once, so the elements hold only views and need no destruction.
class TextArena {
 public:
  char* Allocate(std::size_t size) { return static_cast<char*>(memory_.allocate(size, 1)); }
  std::string_view Copy(std::string_view text);
  // text (lying in the arena) with its ASCII letters a..z upper-cased: text itself when it has
  // none, else a copy.
  std::string_view Upper(std::string_view text);
  // An array of trivially copyable items that grows inside the arena.
  template <class T>
  class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

   public:
    explicit GrowingArray(TextArena& arena) : arena_(arena) {}
    T& Add() {
      if (count_ == capacity_) {
        capacity_ = capacity_ == 0 ? 4 : 2 * capacity_;
        T* grown = static_cast<T*>(arena_.memory_.allocate(capacity_ * sizeof(T), alignof(T)));
        items_ = std::uninitialized_copy(items_, items_ + count_, grown) - count_;
      }
      return *new (items_ + count_++) T();
    }
    std::span<const T> Items() const { return {items_, count_}; }

   private:
    TextArena& arena_;
    T* items_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
  };
  void Release() { memory_.release(); }

 private:
  std::pmr::monotonic_buffer_resource memory_;
};

}  // namespace lentix

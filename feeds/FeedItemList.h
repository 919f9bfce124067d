#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reading/MyRSSitem.h"

namespace lentix {

// The ordered item list the reading screen displays: entry i is the converted title of the i-th
// accepted item together with the item itself, which the list owns, and whether the item has a
// page whose whole article the server can send.
class FeedItemList {
 public:
  std::size_t Count() const { return entries_.size(); }
  const std::string& TitleAt(std::size_t index) const { return entries_.at(index).title; }
  const TMyRSSitem& ItemAt(std::size_t index) const { return *entries_.at(index).item; }
  bool HasPageAddress(std::size_t index) const { return entries_.at(index).hasPageAddress; }
  // The entry's string is the item's converted Title.
  void Append(std::unique_ptr<TMyRSSitem> item, bool hasPageAddress = true);
  // Frees every item.
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string title;
    std::unique_ptr<TMyRSSitem> item;
    bool hasPageAddress;
  };
  std::vector<Entry> entries_;
};

}  // namespace lentix

#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reading/MyRSSitem.h"

namespace lentix {

// The ordered item list the reading screen displays: entry i is the converted title of the i-th
// accepted item together with the item itself, which the list owns.
class FeedItemList {
 public:
  std::size_t Count() const { return entries_.size(); }
  const std::string& TitleAt(std::size_t index) const { return entries_.at(index).first; }
  const TMyRSSitem& ItemAt(std::size_t index) const { return *entries_.at(index).second; }
  // The entry's string is the item's converted Title.
  void Append(std::unique_ptr<TMyRSSitem> item);
  // Frees every item.
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TMyRSSitem>>> entries_;
};

}  // namespace lentix

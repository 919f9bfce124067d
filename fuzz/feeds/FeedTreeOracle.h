#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lentix {

// The feed document rules applied to the whole document tree, node by node: the reference the
// streaming reader is checked against.
struct FeedTreeReading {
  bool readable = false;
  std::string error;  // what made it unreadable
  int fullSize = 0;
  std::vector<std::pair<std::string, std::string>> items;  // raw title, raw description
};

FeedTreeReading ReadFeedTree(std::string_view bytes);

}  // namespace lentix

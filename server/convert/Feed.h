#pragma once
#include <string>
#include <vector>

namespace lentix::server {

// One publisher item; title and description hold HTML source, as the reader expects them.
struct FeedItem {
  std::string title;
  std::string description;
  std::string link;
};

struct Feed {
  std::string title;
  std::vector<FeedItem> items;
};

}  // namespace lentix::server

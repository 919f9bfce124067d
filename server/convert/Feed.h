#pragma once
#include <string>
#include <vector>

namespace lentix::server {

// One publisher item; title and description hold HTML source (as read, then as the reader
// expects it once converted), plain text while the texts are being completed.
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

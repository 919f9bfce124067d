#include "feeds/FeedItemList.h"

#include <stdexcept>

namespace lentix {

void FeedItemList::Append(std::unique_ptr<TMyRSSitem> item) {
  if (!item) {
    throw std::invalid_argument("FeedItemList::Append: no item");
  }
  std::string title = item->Title();
  entries_.emplace_back(std::move(title), std::move(item));
}

}  // namespace lentix

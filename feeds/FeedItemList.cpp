/*
 * Appends items with their titles cached beside them, and refuses a null item.
 */
#include "feeds/FeedItemList.h"

#include <stdexcept>

namespace lentix {

void FeedItemList::Append(std::unique_ptr<TMyRSSitem> item, bool hasPageAddress) {
  if (!item) {
    throw std::invalid_argument("FeedItemList::Append: no item");
  }
  // Taken before the item is moved into the entry.
  std::string title = item->Title();
  entries_.push_back({std::move(title), std::move(item), hasPageAddress});
}

}  // namespace lentix

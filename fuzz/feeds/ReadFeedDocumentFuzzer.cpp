// Arbitrary bytes as a stored feed: reading never crashes, and it gives exactly what the rules
// give on the whole document tree: the same outcome, full size, cause and items.
#include <cstdlib>
#include <string_view>

#include "FeedTreeOracle.h"
#include "FuzzTempFile.h"
#include "feeds/FeedDocument.h"

namespace lentix {

namespace {

bool SameItems(const FeedItemList& items, const FeedTreeReading& expected) {
  if (items.Count() != expected.items.size()) {
    return false;
  }
  for (std::size_t i = 0; i < items.Count(); ++i) {
    TMyRSSitem item(expected.items[i].first, expected.items[i].second);
    if (items.TitleAt(i) != item.Title() || items.ItemAt(i).Title() != item.Title() ||
        items.ItemAt(i).Description() != item.Description()) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file = WriteFuzzInput("feed.xml", data, size);
  FeedTreeReading expected =
      ReadFeedTree(std::string_view(reinterpret_cast<const char*>(data), size));
  FeedItemList items;
  int fullSize = -1;
  const FeedRead read = ReadFeedDocument(file, fullSize, items);
  switch (read.result) {
    case FeedReadResult::Ok:
      if (!expected.readable || fullSize != expected.fullSize || !SameItems(items, expected)) {
        std::abort();
      }
      break;
    case FeedReadResult::Unreadable:
      if (expected.readable || read.cause != file + ": " + expected.error || items.Count() != 0) {
        std::abort();
      }
      break;
    case FeedReadResult::Missing:
      std::abort();
  }
  return 0;
}

}  // namespace lentix

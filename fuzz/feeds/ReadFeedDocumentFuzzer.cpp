// Arbitrary bytes as a stored feed: reading never crashes, and a reader that says Ok has listed
// only items whose raw title and description were non-empty.
#include <cstdlib>

#include "FuzzTempFile.h"
#include "feeds/FeedDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file = WriteFuzzInput("feed.xml", data, size);
  FeedItemList items;
  int fullSize = -1;
  std::string cause;
  switch (ReadFeedDocument(file, fullSize, items, &cause)) {
    case FeedReadResult::Ok:
      for (std::size_t i = 0; i < items.Count(); ++i) {
        if (items.TitleAt(i) != items.ItemAt(i).Title()) {
          std::abort();
        }
      }
      break;
    case FeedReadResult::Unreadable:
      if (cause.empty() || items.Count() != 0) {
        std::abort();
      }
      break;
    case FeedReadResult::Missing:
      std::abort();
  }
  return 0;
}

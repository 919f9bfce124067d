#include "ReplyReading.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "FuzzTempFile.h"
#include "feeds/FeedDocument.h"

namespace lentix {

void FuzzFail(std::string_view what, std::string_view input) {
  std::cerr << what << " for input [" << input << "]\n";
  std::abort();
}

Reading ReadReplyAsReader(const std::string& document, std::string_view input) {
  const std::string path = WriteFuzzInput(
      "reply.xml", reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
  FixQuoteEntities(path);
  FeedItemList items;
  int full_size = 0;
  std::string cause;
  if (ReadFeedDocument(path, full_size, items, &cause) != FeedReadResult::Ok || full_size != 1234) {
    FuzzFail("reply not read: " + cause, input);
  }
  Reading reading;
  for (std::size_t i = 0; i < items.Count(); ++i) {
    reading.emplace_back(items.ItemAt(i).Title(), items.ItemAt(i).Description());
  }
  return reading;
}

}  // namespace lentix

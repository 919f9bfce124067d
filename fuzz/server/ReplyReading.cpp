/*
 * Reads a reply document the way the reader reads a stored reply, then compares what it lists with
 * the texts the server converted. Any failure stops the run through FuzzFail with the input that
 * caused it.
 */
#include "ReplyReading.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "FuzzTempFile.h"
#include "feeds/FeedDocument.h"
#include "server/reply/ReaderMarkup.h"

namespace lentix {

void FuzzFail(std::string_view what, std::string_view input) {
  std::cerr << what << " for input [" << input << "]\n";
  std::abort();
}

Reading ReadReplyAsReader(const std::string& document, std::string_view input) {
  // Each call writes to the same reply.xml path in the fuzzer's temporary folder, and
  // FixQuoteEntities then rewrites that file in place before it is read.
  const std::string path = WriteFuzzInput(
      "reply.xml", reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
  FixQuoteEntities(path);
  FeedItemList items;
  int full_size = 0;
  const FeedRead read = ReadFeedDocument(path, full_size, items);
  if (read.result != FeedReadResult::Ok || full_size != 1234) {
    FuzzFail("reply not read: " + read.cause, input);
  }
  Reading reading;
  for (std::size_t i = 0; i < items.Count(); ++i) {
    reading.emplace_back(items.ItemAt(i).Title(), items.ItemAt(i).Description());
  }
  return reading;
}

namespace {

bool ShownAsMeant(const std::string& shown, const std::string& meant) {
  // A text that EncodeReaderText cannot write exactly is not compared at all.
  return shown == meant || !server::EncodeReaderText(meant);
}

}  // namespace

bool ShowsTheMeantTexts(const server::TextFeed& feed, const Reading& shown) {
  if (shown.size() != feed.items.size()) {
    return false;
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (!ShownAsMeant(shown[i].first, feed.items[i].title) ||
        !ShownAsMeant(shown[i].second, feed.items[i].description)) {
      return false;
    }
  }
  return true;
}

}  // namespace lentix

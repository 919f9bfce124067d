/*
 * Reads a reply body back as the reader does: writes it to a temporary directory, gunzips it,
 * fixes quote entities and parses it with the reader's feed code, keeping titles, descriptions and
 * page-address flags. ShownFromPublisher converts a publisher document, builds both the full and
 * the slim reply, and requires both to show the same items as the converted feed.
 */
#include "ReaderView.h"

#include <gtest/gtest.h>

#include "feeds/FeedDocument.h"
#include "feeds/Gunzip.h"
#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReplyDocument.h"
#include "support/TempDir.h"

namespace lentix::test {

ReaderView ReadAsReader(const std::string& reply_body) {
  TempDir dir;
  const std::string reply = (dir / "tmpinfile").string();
  const std::string copy = (dir / "copy.xml").string();
  WriteFileBytes(reply, reply_body);
  // The body must be gzip; anything other than 0 fails the test.
  EXPECT_EQ(GunzipFile(reply, copy), 0);
  FixQuoteEntities(copy);
  FeedItemList items;
  ReaderView view;
  const FeedRead read = ReadFeedDocument(copy, view.full_size, items);
  EXPECT_EQ(read.result, FeedReadResult::Ok) << read.cause;
  for (size_t i = 0; i < items.Count(); ++i) {
    view.items.emplace_back(items.ItemAt(i).Title(), items.ItemAt(i).Description());
    view.page_addresses.push_back(items.HasPageAddress(i));
  }
  return view;
}

void ExpectShowsTheMeantTexts(const server::TextFeed& feed, const ReaderView& view) {
  ASSERT_EQ(view.items.size(), feed.items.size());
  for (size_t i = 0; i < feed.items.size(); ++i) {
    EXPECT_EQ(view.items[i].first, feed.items[i].title);
    EXPECT_EQ(view.items[i].second, feed.items[i].description);
  }
}

ShownItems ShownFromPublisher(const std::string& document, const std::string& content_type) {
  auto feed = server::ConvertPublisherDocument(document, content_type);
  EXPECT_TRUE(feed) << feed.Cause();
  // A failed conversion returns no items instead of being dereferenced.
  if (!feed) {
    return {};
  }
  const server::ReaderFeed shown = server::EncodeForReader(*feed);
  const ReaderView full =
      ReadAsReader(server::GzipCompress(server::BuildReplyDocument(shown, document.size())));
  const ReaderView slim =
      ReadAsReader(server::GzipCompress(server::BuildSlimDocument(shown, document.size())));
  // Slim and full must agree; the full one is then checked against the converted texts.
  EXPECT_EQ(slim.items, full.items);
  ExpectShowsTheMeantTexts(*feed, full);
  return full.items;
}

}  // namespace lentix::test

#include "ReaderView.h"

#include <gtest/gtest.h>

#include "feeds/FeedDocument.h"
#include "feeds/Gunzip.h"
#include "support/TempDir.h"

namespace lentix::test {

ReaderView ReadAsReader(const std::string& reply_body) {
  TempDir dir;
  const std::string reply = (dir / "tmpinfile").string();
  const std::string copy = (dir / "copy.xml").string();
  WriteFileBytes(reply, reply_body);
  EXPECT_EQ(GunzipFile(reply, copy), 0);
  FixQuoteEntities(copy);
  FeedItemList items;
  ReaderView view;
  std::string cause;
  EXPECT_EQ(ReadFeedDocument(copy, view.full_size, items, &cause), FeedReadResult::Ok) << cause;
  for (size_t i = 0; i < items.Count(); ++i) {
    view.items.emplace_back(items.ItemAt(i).Title(), items.ItemAt(i).Description());
  }
  return view;
}

}  // namespace lentix::test

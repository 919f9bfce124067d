#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "feeds/FeedItemList.h"

namespace lentix {

// The reader's side of asking the server for an item's whole article (docs/protocol.md,
// "Articles"): the item is named by its feed and its title, and the server finds the page.

// The item's name in the request and in its copy's file name: the FNV-1a 32-bit hash of the title
// as the list shows it, in 8 lower-case hex digits, followed by "." and n when n earlier items of
// the list carry the same title. Titles survive a feed that changed since the download; the count
// tells items with one title apart without depending on the items around them.
std::string ArticleItemKey(const FeedItemList& items, std::size_t index);

// The query of the request: "~" (no feed URL starts with it), the item key, "~", the feed's URL
// as the feed request carries it.
std::string ArticleQuery(std::string_view itemKey, std::string_view feedUrl);

// The name the article's offline copy goes by (OfflineCopyPath): the feed's name, "=" and the item
// key. A feed's name is a key of the settings file, which ends at its first "=", so no feed and
// no other article shares it.
std::string ArticleCopyName(std::string_view feedName, std::string_view itemKey);

// The cause of a refused article as the server gave it: the status, then the text of the body
// (its first line, at most 200 bytes, bytes below 0x20 shown as blanks).
std::string ArticleRefusalCause(int status, std::string_view body);

}  // namespace lentix

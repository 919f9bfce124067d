#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/reply/ReaderFeed.h"

namespace lentix::server {

// The reply document in UTF-8, without declaration: <Lentix><originalSize>N</originalSize>
// <rss version="2.0"><channel>, the channel title, then each item's title, link and
// description; an item without a link starts with the empty element <n/>.
std::string BuildReplyDocument(const ReaderFeed& feed, uint64_t original_size);

// The same document with nothing but what the reader shows: per item, its title and
// description (and <n/> when it has no link); the channel's own elements and the links are left
// out.
std::string BuildSlimDocument(const ReaderFeed& feed, uint64_t original_size);

// Whether `document` has the head and tail of one built above for a feed of `original_size` bytes.
bool IsReplyDocumentFor(std::string_view document, uint64_t original_size);

}  // namespace lentix::server

#pragma once
#include <string>

#include "feeds/FeedItemList.h"

namespace lentix {

// Replaces each of the references "&#x91;", "&#x92;", "&#x93;" and "&#x94;" in the file by an
// apostrophe and rewrites it with LF line ends (CR LF and LF both end a line; every line,
// the last included, ends with LF; an empty file stays empty). Streams through a file beside
// the original that then replaces it, so lines of any length and files of any size take
// constant memory. A UTF-16 document (byte order mark, or "<?" in UTF-16) is left unchanged.
// Throws std::system_error / std::filesystem::filesystem_error with the cause.
void FixQuoteEntities(const std::string& fileName);

enum class FeedReadResult {
  Ok,          // items hold the accepted items; fullSize the originalSize value (0 off its place)
  Missing,     // no such file: items and fullSize untouched
  Unreadable,  // items cleared; malformed document, unreadable file or bad originalSize
};

// What reading a feed document came to, with the cause of an Unreadable one (empty otherwise).
struct FeedRead {
  FeedReadResult result;
  std::string cause;
};

// The element the server writes into an item that has no page address (docs/protocol.md): rare,
// so the sign costs feeds next to nothing; every other item has one.
inline constexpr char kNoPageAddress[] = "n";

// Reads the server's feed document: a root Lentix holding originalSize (the feed's full size) and
// rss/channel/item entries with title and description (and kNoPageAddress when the item has no
// page address). An Unreadable result's cause names the
// file and what was wrong in it.
FeedRead ReadFeedDocument(const std::string& fileName, int& fullSize, FeedItemList& items);

}  // namespace lentix

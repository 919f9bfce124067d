#pragma once
#include <string>
#include <vector>

#include "server/delta/RepeatReplies.h"
#include "server/service/ServerStats.h"

namespace lentix::server {

// The home page: what the service is, the address to enter in the reader (server_url), the
// totals, what repeat downloads hold, and a bar chart of the savings per feed.
std::string HomePage(const std::string& server_url, const Totals& totals,
                     const RepeatFigures& repeat, const std::vector<FeedRecord>& feeds);

// The feeds served, to tick and download as OPML: at most about kMaxManagerPageBytes, with a note
// when feeds were left out. Long URLs are shown cut; the form still sends them whole.
constexpr size_t kMaxManagerPageBytes = 512 << 10;
// It also states `repeat_bytes`, the limit on what repeat downloads hold.
std::string ManagerPage(const std::vector<FeedRecord>& feeds, size_t repeat_bytes);

// An OPML document with one rss outline per feed.
std::string OpmlDocument(const std::vector<FeedRecord>& feeds);

}  // namespace lentix::server

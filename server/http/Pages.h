#pragma once
#include <string>
#include <vector>

#include "server/service/ServerStats.h"

namespace lentix::server {

// The home page: what the service is, the address to enter in the reader (server_url), the
// totals and a bar chart of the savings per feed.
std::string HomePage(const std::string& server_url, const Totals& totals,
                     const std::vector<FeedRecord>& feeds);

// The feeds served, to tick and download as OPML.
std::string ManagerPage(const std::vector<FeedRecord>& feeds);

// An OPML document with one rss outline per feed.
std::string OpmlDocument(const std::vector<FeedRecord>& feeds);

}  // namespace lentix::server

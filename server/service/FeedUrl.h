#pragma once
#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace lentix::server {

// The one rule for blanks in a feed URL. The reader sends blanks in the URLs it was given as
// "%20" (a request line cannot hold them); the server reads them back as blanks, keeps them so
// in its cache, log and pages, and sends them to the publisher as "%20" again. Every other byte
// passes through as the reader sent it.

// The feed URL the reader meant by `wire`: each "%20" read back as a blank.
std::string FeedUrlFromWire(std::string_view wire);
// `url` as a request line carries it: each blank written as "%20".
std::string FeedUrlToWire(std::string_view url);

using ParsedUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
// `url` parsed as an absolute URL, blanks allowed; null when it is none.
ParsedUrl ParseFeedUrl(const std::string& url);

}  // namespace lentix::server

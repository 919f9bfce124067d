/*
 * Converts feed URLs between the wire form, where each blank travels as "%20", and the form the
 * server keeps, and parses them with libcurl's URL API with blanks allowed. Each "%20" is replaced
 * left to right without overlap, so "a%20b%20" reads back as "a b ".
 */
#include "server/service/FeedUrl.h"

namespace lentix::server {
namespace {

constexpr std::string_view kWireBlank = "%20";

}  // namespace

std::string FeedUrlFromWire(std::string_view wire) {
  std::string url;
  url.reserve(wire.size());
  size_t from = 0;
  for (size_t blank = wire.find(kWireBlank); blank != std::string_view::npos;
       blank = wire.find(kWireBlank, from)) {
    url.append(wire.substr(from, blank - from));
    url += ' ';
    from = blank + kWireBlank.size();
  }
  url.append(wire.substr(from));
  return url;
}

std::string FeedUrlToWire(std::string_view url) {
  std::string wire;
  wire.reserve(url.size());
  for (const char c : url) {
    if (c == ' ') {
      wire += kWireBlank;
    } else {
      wire += c;
    }
  }
  return wire;
}

ParsedUrl ParseFeedUrl(const std::string& url) {
  // A handle that failed to allocate and a URL libcurl rejects both give a null pointer, so
  // callers need only test it.
  ParsedUrl parsed(curl_url(), &curl_url_cleanup);
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return {nullptr, &curl_url_cleanup};
  }
  return parsed;
}

}  // namespace lentix::server

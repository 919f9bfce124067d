#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lentix::server {

// The feed an HTML page advertises: the first <link rel="alternate"> of an RSS or Atom type, its
// address resolved against the page's <base href> and the page's own address. Only http and
// https addresses; nothing when the page names none, or is nested beyond what a browser shows.
std::optional<std::string> FindFeedLink(std::string_view html, std::string_view page_url);

// `reference` resolved against the absolute `base` (RFC 3986), when it gives an http or https
// address.
std::optional<std::string> ResolveUrl(std::string_view base, std::string_view reference);

}  // namespace lentix::server

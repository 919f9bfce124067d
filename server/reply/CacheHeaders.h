#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace lentix::server {

// A strong entity tag for a reply body: a quoted hex hash of its bytes, the same in every
// instance, so a cache in front of several may revalidate with any of them.
std::string BodyEtag(std::string_view body);

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string HttpDate(std::chrono::system_clock::time_point when);

// True when an If-None-Match value names the tag: "*", or one of its listed tags, weak or
// strong (the comparison for GET is the weak one).
bool IfNoneMatchHits(std::string_view if_none_match, std::string_view etag);

}  // namespace lentix::server

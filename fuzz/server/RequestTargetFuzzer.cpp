// Arbitrary request targets: the feed URL taken from them, and the judgements made on it (a URL
// to fetch, a request back to the server itself), never crash; a URL is taken only from a
// core.php target, and what is judged a self-request always asks for core.php.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "server/http/HttpServer.h"
#include "server/service/Fetcher.h"
#include "server/service/SelfRequest.h"

namespace lentix {
namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view input) {
  std::cerr << what << " for input [" << input << "]\n";
  std::abort();
}

server::OwnEndpoint Loopback() {
  server::OwnEndpoint own;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&own.address);
  v4->sin_family = AF_INET;
  v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  own.port = 8080;
  return own;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string target(reinterpret_cast<const char*>(data), size);
  const std::string url = server::FeedUrlOfTarget(target);
  if (!url.empty() && target.find("core.php?") == std::string::npos) {
    Fail("a feed URL from a target without core.php?", target);
  }
  if (url.empty()) {
    return 0;
  }
  server::IsFetchableUrl(url);
  static const server::OwnEndpoint own = Loopback();
  if (server::IsSelfRequest(url, own, "news.example:8080") &&
      url.find("core.php") == std::string::npos) {
    Fail("a self-request that does not ask for core.php", target);
  }
  return 0;
}

}  // namespace lentix

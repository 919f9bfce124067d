#pragma once
#include <sys/socket.h>

#include <string>

namespace lentix::server {

// The header the server sends on its own fetches. A feed request that carries it came from a
// lentix-server, maybe this one through a name or a redirect: answering it could loop.
extern const char* const kFetchMarkerHeader;

// Where the server listens, to tell feed URLs that would ask the server itself.
struct OwnEndpoint {
  sockaddr_storage address{};  // the listening address; a wildcard stands for every local one
  unsigned short port = 0;
};

// True when `url` asks for a feed from this very server (its core.php): by one of its addresses
// and its port, or by `reached_as`, the Host the reader used to reach it. Its files under
// /feeds/ and its pages are no loop and may be fetched.
bool IsSelfRequest(const std::string& url, const OwnEndpoint& own, const std::string& reached_as);

}  // namespace lentix::server

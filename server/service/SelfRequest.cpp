/*
 * Decides whether a feed URL would make the server fetch its own core.php. URLs are split with
 * libcurl's URL API into a lower-case host, a numeric port and a path. Numeric hosts are put into
 * 16-byte IPv6 form so that IPv4 and IPv6 compare alike, then matched against the listening
 * address, or against loopback and every local interface when that address is a wildcard. Host
 * names are not resolved: the only names recognised are the reader's own Host value and
 * "localhost".
 */
#include "server/service/SelfRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>
#include <optional>

#include "server/service/FeedUrl.h"

namespace lentix::server {

const char* const kFetchMarkerHeader = "Lentix-Fetch";

namespace {

struct UrlParts {
  std::string host;  // lower case, IPv6 without brackets
  unsigned short port = 0;
  std::string path;
};

std::string Lower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::optional<UrlParts> Split(const std::string& url) {
  const ParsedUrl parsed = ParseFeedUrl(url);
  if (!parsed) {
    return std::nullopt;
  }
  auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), which, &text, flags) != CURLUE_OK) {
      return std::nullopt;
    }
    std::string value = text;
    curl_free(text);
    return value;
  };
  const auto host = part(CURLUPART_HOST, 0);
  const auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  const auto path = part(CURLUPART_PATH, 0);
  if (!host || !port || !path) {
    return std::nullopt;
  }
  UrlParts parts{Lower(*host), static_cast<unsigned short>(std::stoul(*port)), *path};
  // curl returns IPv6 hosts in brackets; "[::1]" becomes "::1" so that NumericHost can read it.
  if (parts.host.size() >= 2 && parts.host.front() == '[') {
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  }
  return parts;
}

// The 16 bytes of an IPv6 address, IPv4 ones in their mapped form, so that both compare alike.
std::optional<in6_addr> AsIpv6(const sockaddr* address) {
  in6_addr six{};
  if (address->sa_family == AF_INET6) {
    return reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  }
  if (address->sa_family != AF_INET) {
    return std::nullopt;
  }
  six.s6_addr[10] = six.s6_addr[11] = 0xFF;
  std::memcpy(&six.s6_addr[12], &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
  return six;
}

std::optional<in6_addr> NumericHost(const std::string& host) {
  sockaddr_storage address{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  // IPv4 is tried first; either way the result comes back in mapped IPv6 form.
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    address.ss_family = AF_INET;
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    address.ss_family = AF_INET6;
  } else {
    return std::nullopt;
  }
  return AsIpv6(reinterpret_cast<const sockaddr*>(&address));
}

bool IsLoopback(const in6_addr& address) {
  // Matches ::1, or any mapped 127.x.y.z.
  return IN6_IS_ADDR_LOOPBACK(&address) ||
         (IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 127);
}

bool IsLocalInterfaceAddress(const in6_addr& address) {
  ifaddrs* interfaces = nullptr;
  // When the interfaces cannot be listed, the address counts as not local.
  if (getifaddrs(&interfaces) != 0) {
    return false;
  }
  bool found = false;
  for (const ifaddrs* i = interfaces; i != nullptr && !found; i = i->ifa_next) {
    if (i->ifa_addr == nullptr) {
      continue;
    }
    const auto local = AsIpv6(i->ifa_addr);
    found = local && std::memcmp(&*local, &address, sizeof address) == 0;
  }
  freeifaddrs(interfaces);
  return found;
}

bool IsOwnAddress(const in6_addr& address, const OwnEndpoint& own) {
  const auto listening = AsIpv6(reinterpret_cast<const sockaddr*>(&own.address));
  if (!listening) {
    return false;
  }
  static constexpr in6_addr kAny = IN6ADDR_ANY_INIT;
  const bool wildcard = std::memcmp(&*listening, &kAny, sizeof kAny) == 0 ||
                        (IN6_IS_ADDR_V4MAPPED(&*listening) && listening->s6_addr32[3] == 0);
  if (wildcard) {
    return IsLoopback(address) || IsLocalInterfaceAddress(address);
  }
  return std::memcmp(&*listening, &address, sizeof address) == 0;
}

}  // namespace

bool IsSelfRequest(const std::string& url, const OwnEndpoint& own, const std::string& reached_as) {
  const std::optional<UrlParts> parts = Split(url);
  if (!parts) {
    return false;
  }
  const size_t slash = parts->path.rfind('/');
  // Only the last path segment counts: "/x/core.php" matches, while "/feeds/a.xml" and
  // "/core.php/" do not.
  if (parts->path.substr(slash == std::string::npos ? 0 : slash + 1) != "core.php") {
    return false;
  }
  if (!reached_as.empty()) {
    // reached_as is a Host value; prefixing a scheme lets Split read it, so a name with no port
    // compares as port 80.
    if (const auto reader_side = Split("http://" + reached_as);
        reader_side && reader_side->host == parts->host && reader_side->port == parts->port) {
      return true;
    }
  }
  if (parts->port != own.port) {
    return false;
  }
  if (parts->host == "localhost") {
    return IsOwnAddress(*NumericHost("127.0.0.1"), own);
  }
  const std::optional<in6_addr> numeric = NumericHost(parts->host);
  return numeric && IsOwnAddress(*numeric, own);
}

}  // namespace lentix::server

#pragma once
#include <sys/socket.h>

#include <string>
#include <vector>

namespace lentix::server {

// True for an address on the public Internet; false for loopback, private, link-local,
// carrier-grade NAT, unique-local, unspecified, multicast and reserved addresses, also when
// carried in one of IPv6's IPv4-embedding forms (mapped, compatible, translated, NAT64, 6to4,
// Teredo, ISATAP).
bool IsPublicAddress(const sockaddr* address);

// The numeric text of an address ("127.0.0.1", "::1"), empty for other families.
std::string AddressText(const sockaddr* address);

// Which destinations the server may connect to on behalf of a reader.
struct AddressPolicy {
  bool allow_private = false;
  // Numeric addresses allowed although not public (e.g. a known internal publisher).
  std::vector<std::string> allowed_addresses;

  bool Permits(const sockaddr* address) const;
};

}  // namespace lentix::server

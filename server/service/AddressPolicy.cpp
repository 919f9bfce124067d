#include "server/service/AddressPolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace lentix::server {
namespace {

bool IsPublicIpv4(uint32_t a) {
  struct Range {
    uint32_t base;
    int bits;
  };
  static constexpr std::array<Range, 11> kBlocked{{
      {0x00000000, 8},   // "this network", unspecified
      {0x0A000000, 8},   // private
      {0x64400000, 10},  // carrier-grade NAT
      {0x7F000000, 8},   // loopback
      {0xA9FE0000, 16},  // link-local
      {0xAC100000, 12},  // private
      {0xC0000000, 24},  // IETF protocol assignments
      {0xC0A80000, 16},  // private
      {0xC6120000, 15},  // benchmarking
      {0xE0000000, 4},   // multicast
      {0xF0000000, 4},   // reserved, broadcast
  }};
  return std::none_of(kBlocked.begin(), kBlocked.end(), [a](const Range& r) {
    return (a >> (32 - r.bits)) == (r.base >> (32 - r.bits));
  });
}

bool IsPublicIpv6(const uint8_t* b) {
  static constexpr uint8_t kZero[16] = {};
  static constexpr uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  static constexpr uint8_t kNat64[12] = {0, 0x64, 0xFF, 0x9B};
  auto embedded_v4 = [b] {
    return static_cast<uint32_t>(b[12]) << 24 | static_cast<uint32_t>(b[13]) << 16 |
           static_cast<uint32_t>(b[14]) << 8 | b[15];
  };
  if (std::memcmp(b, kMapped, 12) == 0 || std::memcmp(b, kNat64, 12) == 0 ||
      std::memcmp(b, kZero, 12) == 0) {
    // Covers ::, ::1 and the deprecated IPv4-compatible form too.
    return IsPublicIpv4(embedded_v4());
  }
  if (b[0] == 0xFF) return false;                           // multicast
  if ((b[0] & 0xFE) == 0xFC) return false;                  // unique-local fc00::/7
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;  // link-local fe80::/10
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;  // site-local fec0::/10
  return true;
}

}  // namespace

bool IsPublicAddress(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return IsPublicIpv4(ntohl(v4->sin_addr.s_addr));
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IsPublicIpv6(v6->sin6_addr.s6_addr);
  }
  return false;
}

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  }
  return text;
}

bool AddressPolicy::Permits(const sockaddr* address) const {
  if (allow_private || IsPublicAddress(address)) return true;
  const std::string text = AddressText(address);
  return !text.empty() && std::find(allowed_addresses.begin(), allowed_addresses.end(), text) !=
                              allowed_addresses.end();
}

}  // namespace lentix::server

#include "server/service/AddressPolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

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

uint32_t Ipv4At(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
         static_cast<uint32_t>(b[2]) << 8 | b[3];
}

bool StartsWith(const uint8_t* b, std::initializer_list<uint8_t> prefix) {
  return std::equal(prefix.begin(), prefix.end(), b);
}

// The forms that carry an IPv4 address are judged by it: where they lead is where it leads.
bool IsPublicIpv6(const uint8_t* b) {
  // Mapped ::ffff:a.b.c.d, compatible ::a.b.c.d (with :: and ::1), translated ::ffff:0:a.b.c.d,
  // NAT64's well-known prefix 64:ff9b::/96.
  if (StartsWith(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) &&
      ((b[10] == 0xFF && b[11] == 0xFF) || (b[10] == 0 && b[11] == 0))) {
    return IsPublicIpv4(Ipv4At(b + 12));
  }
  if (StartsWith(b, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}) ||
      StartsWith(b, {0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0})) {
    return IsPublicIpv4(Ipv4At(b + 12));
  }
  if (StartsWith(b, {0, 0x64, 0xFF, 0x9B, 0, 1})) {
    return false;  // NAT64 local use 64:ff9b:1::/48
  }
  if (StartsWith(b, {0x20, 0x02})) {
    return IsPublicIpv4(Ipv4At(b + 2));  // 6to4 2002::/16
  }
  if (StartsWith(b, {0x20, 0x01, 0, 0})) {
    // Teredo 2001::/32: the relay's address, and the client's with its bits inverted.
    const uint8_t client[4] = {static_cast<uint8_t>(~b[12]), static_cast<uint8_t>(~b[13]),
                               static_cast<uint8_t>(~b[14]), static_cast<uint8_t>(~b[15])};
    return IsPublicIpv4(Ipv4At(b + 4)) && IsPublicIpv4(Ipv4At(client));
  }
  // ISATAP interface identifiers (...:0:5efe:a.b.c.d, ...:200:5efe:a.b.c.d) under any prefix.
  if ((b[8] & 0xFD) == 0 && b[9] == 0 && b[10] == 0x5E && b[11] == 0xFE &&
      !IsPublicIpv4(Ipv4At(b + 12))) {
    return false;
  }
  if (b[0] == 0xFF) {
    return false;  // multicast
  }
  if ((b[0] & 0xFE) == 0xFC) {
    return false;  // unique-local fc00::/7
  }
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) {
    return false;  // link-local fe80::/10
  }
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) {
    return false;  // site-local fec0::/10
  }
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
  if (allow_private || IsPublicAddress(address)) {
    return true;
  }
  const std::string text = AddressText(address);
  return !text.empty() && std::find(allowed_addresses.begin(), allowed_addresses.end(), text) !=
                              allowed_addresses.end();
}

}  // namespace lentix::server

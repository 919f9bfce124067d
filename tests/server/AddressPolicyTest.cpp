/*
 * Tests IsPublicAddress on a sockaddr of either family, and AddressPolicy::Permits with its two
 * widening fields. The refused list covers the internal IPv4 ranges and the internal IPv6 ranges.
 * It also covers each IPv6 form that wraps an internal IPv4 address: mapped, compatible, NAT64,
 * 6to4, Teredo and ISATAP. The allowed list puts public addresses just outside the edges of those
 * ranges, so a mask that is too wide fails as surely as one that is too narrow.
 */
#include "server/service/AddressPolicy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace lentix::server {
namespace {

// Only IPv6 text contains a colon, so a colon picks the family. The zeroed storage leaves the port
// and other fields at 0. A failed parse fails the test instead of checking an address that was
// never filled in.
sockaddr_storage Address(const std::string& text) {
  sockaddr_storage storage{};
  if (text.find(':') != std::string::npos) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr), 1) << text;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &v4->sin_addr), 1) << text;
  }
  return storage;
}

TEST(AddressPolicyTest, RefusesEveryInternalRangeInEveryForm) {
  const char* internal[] = {
      "127.0.0.1",
      "127.255.0.9",
      "10.0.0.1",
      "10.255.255.255",
      "172.16.0.1",
      "172.31.255.254",
      "192.168.1.1",
      "169.254.169.254",
      "100.64.0.1",
      "100.127.255.255",
      "0.0.0.0",
      "224.0.0.1",
      "239.255.255.250",
      "255.255.255.255",
      "::",
      "::1",
      "fe80::1",
      "febf::1",
      "fc00::1",
      "fd12:3456::1",
      "ff02::1",
      "::ffff:127.0.0.1",
      "::ffff:10.1.2.3",
      "::ffff:169.254.169.254",
      "::ffff:0.0.0.0",
      "::127.0.0.1",
      "64:ff9b::a00:1",
      "64:ff9b::7f00:1",
      "fec0::1",
      // Other forms that carry an internal IPv4 address.
      "::ffff:0:127.0.0.1",
      "::ffff:0:a9fe:a9fe",
      "2002:7f00:1::1",
      "2002:a9fe:a9fe::",
      "2002:c0a8:101:1::1",
      "64:ff9b:1::a00:1",
      "64:ff9b:1:ffff::1",
      "2001:0:808:808::80ff:fffe",  // Teredo, client 127.0.0.1
      "2001:0:a00:1::f7f7:f7f7",    // Teredo, relay 10.0.0.1
      "2a00:1450::5efe:10.0.0.1",
      "2a00:1450::200:5efe:127.0.0.1",
  };
  for (const char* text : internal) {
    const sockaddr_storage a = Address(text);
    // The cast to sockaddr works because sockaddr_storage is large enough and aligned for either
    // family's structure.
    EXPECT_FALSE(IsPublicAddress(reinterpret_cast<const sockaddr*>(&a))) << text;
  }
}

TEST(AddressPolicyTest, AllowsPublicAddressesNextToTheRanges) {
  const char* external[] = {"8.8.8.8",
                            "11.0.0.1",
                            "172.15.255.255",
                            "172.32.0.1",
                            "192.169.0.1",
                            "100.63.255.255",
                            "100.128.0.1",
                            "169.253.0.1",
                            "2001:db8::1",
                            "2a00:1450::200e",
                            "::ffff:8.8.8.8",
                            "64:ff9b::808:808",
                            "fbff::1",
                            "::ffff:0:8.8.8.8",
                            "2002:808:808::1",
                            "2001:0:808:808::f7f7:f7f7",
                            "2a00:1450::5efe:8.8.8.8"};
  for (const char* text : external) {
    const sockaddr_storage a = Address(text);
    EXPECT_TRUE(IsPublicAddress(reinterpret_cast<const sockaddr*>(&a))) << text;
  }
}

TEST(AddressPolicyTest, AllowPrivateAndSingleAddresses) {
  const sockaddr_storage loopback = Address("127.0.0.1");
  const sockaddr_storage other = Address("127.0.0.2");
  const auto* lo = reinterpret_cast<const sockaddr*>(&loopback);
  const auto* ot = reinterpret_cast<const sockaddr*>(&other);
  AddressPolicy policy;
  EXPECT_FALSE(policy.Permits(lo));
  policy.allowed_addresses = {"127.0.0.1"};
  EXPECT_TRUE(policy.Permits(lo));
  EXPECT_FALSE(policy.Permits(ot));
  policy.allow_private = true;
  EXPECT_TRUE(policy.Permits(ot));
}

}  // namespace
}  // namespace lentix::server

/*
 * Checks the client side of a feed request. BuildRequestUrl joins a server address with a feed
 * address, SplitRequestUrl turns the result into host, path, port and TLS flag, and RequestBytes
 * writes the GET request head from that target. The parameterized cases pin the exact wire bytes
 * for each form of server address, and for feed addresses that hold spaces or control bytes. The
 * separate tests show which ports, hosts, paths and extra header lines are refused with
 * std::invalid_argument.
 */
#include "net/RequestUrl.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lentix::test {

namespace {

// One round trip through all three functions, from two addresses to the request bytes.
struct WireCase {
  std::string serverUrl;
  std::string feedUrl;
  bool tls;
  int port;
  std::string path;  // the request line's target
  std::string host;  // the Host line's value
};

class RequestWire : public testing::TestWithParam<WireCase> {};

TEST_P(RequestWire, GivesExactlyTheseBytes) {
  const WireCase& c = GetParam();
  const RequestTarget target = SplitRequestUrl(BuildRequestUrl(c.serverUrl, c.feedUrl));
  EXPECT_EQ(target.tls, c.tls);
  EXPECT_EQ(target.port, c.port);
  // Only the request line and the Host line are written, each ended by CRLF, then the empty line
  // that closes the head.
  EXPECT_EQ(RequestBytes(target), "GET " + c.path + " HTTP/1.1\r\nHost: " + c.host + "\r\n\r\n");
}

const std::string kFeed = "http://feeds.example/rss.xml";
// Every case whose feed is kFeed expects this target, behind whatever path the server address has.
const std::string kPath = "/core.php?" + kFeed;

// For http a port of 80 is left off the Host line, but https keeps ":443" there. A feed's "?", "&"
// and "#" pass through unescaped. In the last case only bytes below 0x21 become %XX; 0x7F, the
// bytes above it and the "%41" already present are copied as they are.
INSTANTIATE_TEST_SUITE_P(
    ServerAndFeedAddresses, RequestWire,
    testing::Values(
        WireCase{"http://srv.example/lentix", kFeed, false, 80, "/lentix" + kPath, "srv.example"},
        // A trailing "/" is kept as it is, not doubled.
        WireCase{"http://srv.example/lentix/", kFeed, false, 80, "/lentix" + kPath, "srv.example"},
        WireCase{"http://srv.example", kFeed, false, 80, kPath, "srv.example"},
        WireCase{"http://srv.example:8080/", kFeed, false, 8080, kPath, "srv.example:8080"},
        // An explicit port 80 leaves the bare host on the Host line.
        WireCase{"http://srv.example:80/x", kFeed, false, 80, "/x" + kPath, "srv.example"},
        WireCase{"https://srv.example/", kFeed, true, 443, kPath, "srv.example:443"},
        WireCase{"https://srv.example:8443", kFeed, true, 8443, kPath, "srv.example:8443"},
        // The first seven characters are taken as the scheme unchecked.
        WireCase{"HTTP://Srv.Example/", kFeed, false, 80, kPath, "Srv.Example"},
        WireCase{"http://s/", "http://f.example/my feed.xml?a b", false, 80,
                 "/core.php?http://f.example/my%20feed.xml?a%20b", "s"},
        WireCase{"http://s/", "http://f.example/r?a=1&b=2#top", false, 80,
                 "/core.php?http://f.example/r?a=1&b=2#top", "s"},
        // Line breaks and other bytes below 0x21 cannot split the request line.
        WireCase{"http://s/", "http://f.example/\r\nX-Evil: 1\r\n\r\nGET /", false, 80,
                 "/core.php?http://f.example/%0D%0AX-Evil:%201%0D%0A%0D%0AGET%20/", "s"},
        WireCase{"http://s/", std::string("a\tb\0c\x7F\xC3\xA8%41", 11), false, 80,
                 "/core.php?a%09b%00c\x7F\xC3\xA8%41", "s"}));

// Only a colon before the first "/" after the host marks a port, so the ":" in "/a:b" stays in the
// path.
TEST(SplitRequestUrl, TakesHostPathAndPort) {
  const RequestTarget target = SplitRequestUrl("http://srv.example:8080/a:b/core.php?x");
  EXPECT_EQ(target.host, "srv.example");
  EXPECT_EQ(target.path, "/a:b/core.php?x");
  EXPECT_EQ(target.port, 8080);
  EXPECT_FALSE(target.tls);
}

TEST(SplitRequestUrl, RefusesAPortThatIsNotOne) {
  for (const char* url :
       {"http://srv.example:/", "http://srv.example:abc/", "http://srv.example:80x/",
        "http://srv.example:0/", "http://srv.example:65536/", "http://srv.example:-1/",
        "http://srv.example:99999999999999999999/"}) {
    // Each form must throw: an empty port, letters, trailing letters, 0, a value above 65535, a
    // sign, and a number too large for any integer type.
    EXPECT_THROW(SplitRequestUrl(url), std::invalid_argument) << url;
  }
}

TEST(RequestBytes, RefusesAHostThatWouldSplitTheHeader) {
  for (const char* url : {"http://srv.example\r\nX-Evil/", "http://srv example/",
                          "http://srv.example\n/", "http://srv\x7F.example/"}) {
    // SplitRequestUrl takes these hosts as they are; the refusal comes only when RequestBytes
    // would write them, and its message must name the host.
    const RequestTarget target = SplitRequestUrl(BuildRequestUrl(url, "f"));
    try {
      RequestBytes(target);
      ADD_FAILURE() << "no error for " << url;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("host"), std::string::npos) << e.what();
    }
  }
}

TEST(RequestBytes, OneMoreHeaderLineGoesBeforeTheEmptyLine) {
  // RequestTarget's fields go in the order host, path, port, tls.
  const RequestTarget target{"srv.example", "/core.php?http://a/", 80, false};
  // An empty extra line adds nothing. A line holding CRLF is refused rather than written as two
  // header lines.
  EXPECT_EQ(RequestBytes(target, ""), RequestBytes(target));
  EXPECT_EQ(RequestBytes(target, "L:-"),
            "GET /core.php?http://a/ HTTP/1.1\r\nHost: srv.example\r\nL:-\r\n\r\n");
  EXPECT_THROW(RequestBytes(target, "L:1\r\nX: 2"), std::invalid_argument);
}

// Paths given directly, not built by BuildRequestUrl, are checked too, since a space or CRLF would
// end the request line early.
TEST(RequestBytes, RefusesAPathThatWouldSplitTheRequestLine) {
  EXPECT_THROW(RequestBytes({"srv.example", "/a b", 80, false}), std::invalid_argument);
  EXPECT_THROW(RequestBytes({"srv.example", "/a\r\nb", 80, false}), std::invalid_argument);
}

}  // namespace

}  // namespace lentix::test

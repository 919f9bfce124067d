// The server never fetches through itself: feed URLs naming it are refused before any fetch, and
// its own fetches carry a marker that makes any lentix-server refuse them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "server/service/SelfRequest.h"

namespace lentix::test {
namespace {

server::OwnEndpoint Listening(const char* address, unsigned short port) {
  server::OwnEndpoint own;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&own.address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&own.address);
  if (inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
    own.address.ss_family = AF_INET;
  } else if (inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
    own.address.ss_family = AF_INET6;
  }
  own.port = port;
  return own;
}

TEST(SelfRequestTest, FeedUrlsThatNameTheServer) {
  const server::OwnEndpoint loopback = Listening("127.0.0.1", 8080);
  const server::OwnEndpoint everywhere = Listening("0.0.0.0", 8080);
  const server::OwnEndpoint everywhere6 = Listening("::", 8080);
  struct Case {
    const char* url;
    const server::OwnEndpoint& own;
    const char* reached_as;
    bool self;
  } cases[] = {
      {"http://127.0.0.1:8080/core.php?http://a.example/", loopback, "", true},
      {"http://localhost:8080/x/core.php?http://a.example/", loopback, "", true},
      {"http://LOCALHOST:8080/core.php?", loopback, "", true},
      {"http://127.0.0.1:8080/a/../core.php?http://a.example/", loopback, "", true},
      {"http://2130706433:8080/core.php?http://a.example/", loopback, "", true},
      {"http://[::ffff:127.0.0.1]:8080/core.php?x", loopback, "", true},
      {"http://127.0.0.9:8080/core.php?x", everywhere, "", true},
      {"http://[::1]:8080/core.php?x", everywhere6, "", true},
      {"http://news.example/core.php?x", loopback, "news.example", true},
      {"http://news.example:8081/core.php?x", loopback, "News.Example:8081", true},
      // Not this server, or no loop: another port, another host, files and pages.
      {"http://127.0.0.1:8081/core.php?x", loopback, "", false},
      {"http://127.0.0.2:8080/core.php?x", loopback, "", false},
      {"http://news.example:8081/core.php?x", loopback, "news.example", false},
      {"http://127.0.0.1:8080/feeds/core.xml", loopback, "", false},
      {"http://127.0.0.1:8080/index.php?page=manager", loopback, "", false},
      {"http://192.0.2.1:8080/core.php?x", everywhere, "", false},
      {"not a url", loopback, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server::IsSelfRequest(c.url, c.own, c.reached_as), c.self) << c.url;
  }
}

// A publisher with one feed, and a server to ask for it.
class SelfRequestOverHttpTest : public ::testing::Test {
 protected:
  SelfRequestOverHttpTest() {
    Route feed;
    feed.body = "<rss version=\"2.0\"><channel><title>T</title></channel></rss>";
    publisher.Serve("/feed", feed);
  }
  TestPublisher publisher;
  ServerHarness server{TestOptions()};
};

TEST_F(SelfRequestOverHttpTest, RefusedBeforeAnyFetch) {
  const std::string self = "http://127.0.0.1:" + std::to_string(server.Server().Port());
  for (const std::string& url : {self + "/core.php?" + publisher.Url("/feed"),
                                 "http://localhost:" + std::to_string(server.Server().Port()) +
                                     "/core.php?" + self + "/core.php?" + publisher.Url("/feed")}) {
    const HttpReply reply = server.GetFeed(url);
    EXPECT_EQ(reply.status, 508) << url;
    EXPECT_NE(reply.body.find("leads back"), std::string::npos) << reply.body;
  }
  const HttpReply marked = server.Get("/core.php?" + publisher.Url("/feed"),
                                      {std::string(server::kFetchMarkerHeader) + ": 1"});
  EXPECT_EQ(marked.status, 508);
  EXPECT_EQ(publisher.Requests("/feed"), 0);
}

// A publisher that sends the server back to itself: the server's own fetch carries the marker,
// so the inner request is refused at once, one level deep.
TEST_F(SelfRequestOverHttpTest, ARedirectBackStopsAtTheFirstLevel) {
  Route back;
  back.status = 302;
  back.location = "http://127.0.0.1:" + std::to_string(server.Server().Port()) + "/core.php?" +
                  publisher.Url("/feed");
  publisher.Serve("/back", back);
  const HttpReply reply = server.GetFeed(publisher.Url("/back"));
  EXPECT_EQ(reply.status, 502);
  EXPECT_NE(reply.body.find("508"), std::string::npos) << reply.body;
  EXPECT_EQ(publisher.Requests("/back"), 1);
  EXPECT_EQ(publisher.Requests("/feed"), 0);
}

}  // namespace
}  // namespace lentix::test

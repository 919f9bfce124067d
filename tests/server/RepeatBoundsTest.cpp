// Repeat answers through the real server on loopback, asked for as many readers or a hostile
// worker would: one build however many ask, a payload that cannot be read costs its requests
// alone, and the limit on what the answers hold is stated.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "codec/ReplyCodec.h"

namespace lentix::test {
namespace {

std::string Rss(const std::string& title, int items) {
  std::string rss = "<rss version=\"2.0\"><channel><title>" + title + "</title>";
  for (int n = 0; n < items; ++n) {
    rss += "<item><title>Story " + std::to_string(n) + "</title><description>Report " +
           std::to_string(n * 31) + " on the works in street " + std::to_string(n * 7) +
           ".</description></item>";
  }
  return rss + "</channel></rss>";
}

TEST(RepeatBoundsTest, ReadersAskingAtOnceForANewFeedShareOneBuild) {
  TestPublisher publisher;
  Route route;
  route.body = Rss("Town", 300);
  publisher.Serve("/feed", route);
  ServerHarness server(TestOptions());
  const std::string target = "/core.php?" + publisher.Url("/feed");

  constexpr int kReaders = 17;
  std::vector<HttpReply> replies(kReaders);
  std::vector<std::thread> readers;
  readers.reserve(kReaders);
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&, i] { replies[i] = server.Get(target, {"L:-"}); });
  }
  for (std::thread& reader : readers) {
    reader.join();
  }
  for (const HttpReply& reply : replies) {
    EXPECT_EQ(reply.status, 226);
    EXPECT_EQ(ReplyFrameKind(reply.body), FrameKind::Full);
    EXPECT_EQ(reply.body, replies.front().body);
  }
  EXPECT_EQ(server.Server().RepeatStore().builds, 1u);

  // Asked again, and holding the copy it made: sent as built.
  const std::string copy = DecompressReply(replies.front().body, "", 1 << 24);
  EXPECT_EQ(server.Get(target, {"L:-"}).body, replies.front().body);
  const HttpReply unchanged = server.Get(target, {"L:" + CopyTag(copy)});
  EXPECT_EQ(unchanged.status, 304);
  EXPECT_EQ(unchanged.body, "");
  EXPECT_EQ(server.Server().RepeatStore().builds, 1u);
}

TEST(RepeatBoundsTest, AWorkerPayloadThatIsNoGzipCostsItsRequestsA502) {
  struct Case {
    const char* name;
    std::vector<std::string> asks;  // the L line of each request; empty: a plain request
  };
  const Case cases[] = {
      {"served plainly, then a copy named", {"", "L:-"}},
      {"a copy named twice", {"L:-", "L:-"}},
      {"served plainly, then a tag named", {"", "L:AAAAAAAAAAAAAAAAAAAA"}},
  };
  TestPublisher publisher;
  Route good;
  good.body = Rss("Good", 3);
  publisher.Serve("/good", good);
  int path = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string garbled = "/garbled" + std::to_string(++path);
    Route route;
    route.body = Rss("lentix-garbled", 3);
    publisher.Serve(garbled, route);
    server::ServerOptions options = TestOptions();
    options.service.workers.program = LENTIX_GARBLED_CONVERT_BINARY;
    ServerHarness server(options);
    for (const std::string& line : c.asks) {
      std::vector<std::string> headers;
      if (!line.empty()) {
        headers.push_back(line);
      }
      const HttpReply reply = server.Get("/core.php?" + publisher.Url(garbled), headers);
      if (!line.empty()) {
        EXPECT_EQ(reply.status, 502) << reply.body;
      }
    }
    // The server stands, and serves other feeds as ever.
    EXPECT_EQ(server.GetFeed(publisher.Url("/good")).status, 200);
    EXPECT_EQ(server.Get("/core.php?" + publisher.Url("/good"), {"L:-"}).status, 226);
  }
}

TEST(RepeatBoundsTest, TheManagerPageStatesTheRepeatLimit) {
  server::ServerOptions options = TestOptions();
  options.repeat_bytes = 5 << 20;
  ServerHarness server(options);
  const std::string page = server.Get("/index.php?page=manager").body;
  EXPECT_NE(page.find("Repeat downloads hold at most 5120.0 KB, every byte counted"),
            std::string::npos)
      << page;
}

}  // namespace
}  // namespace lentix::test

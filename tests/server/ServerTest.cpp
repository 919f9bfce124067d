// The server over real sockets: the request target, redirects, refusals, limits, the cache.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "ManualClock.h"
#include "ServerHarness.h"
#include "TestPublisher.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

const char* const kFeed =
    "<rss version=\"2.0\"><channel><title>Test &amp; feed</title><item><title>First</title>"
    "<description>Body</description></item><item><title>Second</title><description>More"
    "</description></item></channel></rss>";

Route FeedRoute() {
  Route route;
  route.body = kFeed;
  return route;
}

// Everything after the first "core.php?" is kept, fragment included, even after a prefix such as
// "/lentix". %20 becomes a space but %2F stays. Stray or incomplete escapes pass through: "%%20"
// gives "% " and a trailing "%2" stays. With no query, or with another script, the URL is "".
TEST(ServerTest, FeedUrlIsTheRawTargetAfterCorePhp) {
  struct Case {
    const char* target;
    const char* url;
  } cases[] = {
      {"/core.php?http://a.example/x?y=1&z=2#top", "http://a.example/x?y=1&z=2#top"},
      {"/core.php?http://a.example/a%20b%2Fc", "http://a.example/a b%2Fc"},
      {"/core.php?%20http://a.example/%%20%2020%20%20%2", " http://a.example/%  20  %2"},
      {"/lentix/core.php?https://b.example/?q=core.php?", "https://b.example/?q=core.php?"},
      {"/core.php", ""},
      {"/index.php?http://a.example/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server::FeedUrlOfTarget(c.target), c.url) << c.target;
  }
}

// Fractional seconds become milliseconds ("1.5" -> 1500ms). With --max-per-address 0,
// running_per_client takes all 12 threads, memory_per_client takes the whole budget and workers
// per client are unlimited. Default running_per_client is threads/4, yet --threads 2 gives 1 where
// 2/4 would give 0. A non-number throws invalid_argument.
TEST(ServerTest, LimitsAreReadFromTheCommandLine) {
  const std::optional<server::ServerOptions> options = server::ParseOptions(
      {"--max-per-address", "0", "--header-timeout", "2", "--idle-timeout", "3", "--memory-budget",
       "1000", "--conversion-timeout", "1.5", "--drain-timeout", "0", "--threads", "12",
       "--workers", "3", "--worker-memory", "100000000"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->max_per_address, 0u);
  EXPECT_EQ(options->header_timeout, 2u);
  EXPECT_EQ(options->idle_timeout, 3u);
  EXPECT_EQ(options->service.memory_budget, 1000u);
  EXPECT_EQ(options->service.conversion_timeout, 1500ms);
  EXPECT_EQ(options->drain_timeout, 0ms);
  // Behind a proxy every reader has the proxy's address: no share per address.
  EXPECT_EQ(options->pool.threads, 12u);
  EXPECT_EQ(options->pool.running_per_client, 12u);
  EXPECT_EQ(options->service.memory_per_client, 1000u);
  EXPECT_EQ(options->service.workers.per_client, std::numeric_limits<unsigned>::max());
  const server::ServerOptions defaults = *server::ParseOptions({});
  EXPECT_EQ(defaults.max_per_address, 32u);
  EXPECT_EQ(defaults.pool.running_per_client, defaults.pool.threads / 4);
  EXPECT_EQ(server::ParseOptions({"--threads", "2"})->pool.running_per_client, 1u);
  EXPECT_EQ(defaults.service.memory_budget, 512u << 20);
  EXPECT_EQ(options->service.workers.count, 3u);
  EXPECT_EQ(options->service.workers.address_space, 100'000'000u);
  EXPECT_THROW(server::ParseOptions({"--memory-budget", "lots"}), std::invalid_argument);
  const server::ServerOptions deadlines =
      *server::ParseOptions({"--head-deadline", "2.5", "--body-deadline", "0"});
  EXPECT_EQ(deadlines.head_deadline, 2500ms);
  EXPECT_EQ(deadlines.body_deadline, 0ms);
}

// The publisher sees the query with its "?" and %20 unchanged, but not "#frag".
TEST(ServerTest, PassesQueryAndBlanksToThePublisher) {
  TestPublisher publisher;
  publisher.Serve("/feed", FeedRoute());
  ServerHarness server(TestOptions());
  const HttpReply reply = server.GetFeed(publisher.Url("/feed?a=1&b=x%20y?c#frag"));
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(publisher.LastTarget(), "/feed?a=1&b=x%20y?c");
  const ReaderView view = ReadAsReader(reply.body);
  EXPECT_EQ(view.full_size, static_cast<int>(std::string(kFeed).size()));
  EXPECT_EQ(view.items, (std::vector<std::pair<std::string, std::string>>{{"First", "Body"},
                                                                          {"Second", "More"}}));
}

// hopN redirects to hop(N-1) and hop1 to the feed, so hop5 needs five redirects and succeeds,
// while hop6 needs six and gets 502.
TEST(ServerTest, FollowsUpToFiveRedirects) {
  TestPublisher publisher;
  publisher.Serve("/feed", FeedRoute());
  for (int i = 1; i <= 6; ++i) {
    Route hop;
    hop.status = 302;
    hop.location = publisher.Url(i == 1 ? "/feed" : "/hop" + std::to_string(i - 1));
    publisher.Serve("/hop" + std::to_string(i), hop);
  }
  ServerHarness server(TestOptions());
  EXPECT_EQ(server.GetFeed(publisher.Url("/hop5")).status, 200);
  EXPECT_EQ(server.GetFeed(publisher.Url("/hop6")).status, 502);
}

// 400 for a bad scheme, a relative URL or an empty host; 422 for an HTML page; 502 for a publisher
// error, a missing page or a closed port; 403 for a redirect to ftp; 404 for an unknown path.
TEST(ServerTest, AnswersEachFailureWithItsStatus) {
  TestPublisher publisher;
  Route page;
  page.content_type = "text/html";
  page.body = "<html><body>Hello</body></html>";
  publisher.Serve("/page", page);
  Route broken;
  broken.status = 500;
  publisher.Serve("/broken", broken);
  Route ftp;
  ftp.status = 302;
  ftp.location = "ftp://127.0.0.1/feed";
  publisher.Serve("/to-ftp", ftp);
  ServerHarness server(TestOptions());
  struct Case {
    std::string target;
    long status;
  } cases[] = {
      {"/core.php?ftp://127.0.0.1/feed", 400},
      {"/core.php?feed.xml", 400},
      {"/core.php?http://", 400},
      {"/core.php?" + publisher.Url("/page"), 422},
      {"/core.php?" + publisher.Url("/broken"), 502},
      {"/core.php?" + publisher.Url("/missing"), 502},
      {"/core.php?" + publisher.Url("/to-ftp"), 403},
      {"/core.php?http://127.0.0.1:1/feed", 502},
      {"/nothing-here", 404},
  };
  for (const Case& c : cases) {
    const HttpReply reply = server.Get(c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    // Readers get no Content-Type from core.php: the reason is plain text.
    EXPECT_EQ(reply.content_type,
              c.target.starts_with("/core.php") ? "" : "text/plain; charset=utf-8")
        << c.target;
    EXPECT_FALSE(reply.body.empty());
  }
}

// With allow_private off, even the loopback publisher is refused with 403.
TEST(ServerTest, RefusesInternalDestinationsUnlessAllowed) {
  TestPublisher publisher;
  publisher.Serve("/feed", FeedRoute());
  Route inward;
  inward.status = 302;
  inward.location = "http://127.0.0.2:" + std::to_string(publisher.Port()) + "/feed";
  publisher.Serve("/inward", inward);

  server::ServerOptions guarded = TestOptions();
  guarded.service.policy.allow_private = false;
  const HttpReply internal = ServerHarness(guarded).GetFeed(publisher.Url("/feed"));
  EXPECT_EQ(internal.status, 403);
  // The reason names the way to allow it.
  EXPECT_NE(internal.body.find("--allow-private"), std::string::npos) << internal.body;

  // The publisher's own address is let through; a redirect to another internal one is not.
  guarded.service.policy.allowed_addresses = {"127.0.0.1"};
  ServerHarness server(guarded);
  EXPECT_EQ(server.GetFeed(publisher.Url("/feed")).status, 200);
  const HttpReply refused = server.GetFeed(publisher.Url("/inward"));
  EXPECT_EQ(refused.status, 403);
  EXPECT_NE(refused.body.find("127.0.0.2"), std::string::npos) << refused.body;
}

// The stalled route sends 100 bytes and then waits on its gate. The 1-second total timeout gives
// 502, and "imeout" matches either capitalisation. The gate opens afterwards so the publisher's
// thread can finish. The endless route passes the 1 MiB body limit.
TEST(ServerTest, GivesUpOnSlowAndEndlessPublishers) {
  TestPublisher publisher;
  Route stalled;
  stalled.stream = true;
  stalled.stall = std::make_shared<Gate>();
  stalled.stream_limit = 100;
  publisher.Serve("/stalled", stalled);
  Route endless;
  endless.stream = true;
  publisher.Serve("/endless", endless);
  server::ServerOptions options = TestOptions();
  options.service.limits.total_timeout_ms = 1000;
  options.service.limits.max_body_bytes = 1 << 20;
  ServerHarness server(options);
  const HttpReply slow = server.GetFeed(publisher.Url("/stalled"));
  stalled.stall->Open();
  EXPECT_EQ(slow.status, 502);
  EXPECT_NE(slow.body.find("imeout"), std::string::npos) << slow.body;
  const HttpReply big = server.GetFeed(publisher.Url("/endless"));
  EXPECT_EQ(big.status, 502);
  EXPECT_NE(big.body.find("larger than"), std::string::npos) << big.body;
}

// With an hour's refresh, the second request is served from the cache and the publisher sees one
// request. With a zero refresh, the second request revalidates with the ETag and gets a 304, and
// the same body is served.
TEST(ServerTest, ServesFreshCopiesAndRevalidatesStaleOnes) {
  TestPublisher publisher;
  Route route = FeedRoute();
  route.etag = "\"v1\"";
  publisher.Serve("/feed", route);
  {
    server::ServerOptions options = TestOptions();
    options.service.refresh = std::chrono::hours(1);
    ServerHarness server(options);
    const std::string first = server.GetFeed(publisher.Url("/feed")).body;
    EXPECT_EQ(server.GetFeed(publisher.Url("/feed")).body, first);
    EXPECT_EQ(publisher.Requests("/feed"), 1);
  }
  server::ServerOptions options = TestOptions();
  options.service.refresh = 0ms;
  ServerHarness server(options);
  const HttpReply first = server.GetFeed(publisher.Url("/feed"));
  const HttpReply second = server.GetFeed(publisher.Url("/feed"));
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, first.body);
  EXPECT_EQ(publisher.NotModified("/feed"), 1);
}

// The stale copy outlives the publisher's 503 here. In the strict server, stale_limit 0 and a
// manual clock moved on by 1 ms make the copy too old, so the failure reaches the reader as 502.
TEST(ServerTest, ServesAStaleCopyWhileThePublisherFails) {
  TestPublisher publisher;
  publisher.Serve("/feed", FeedRoute());
  server::ServerOptions options = TestOptions();
  options.service.refresh = 0ms;
  ServerHarness server(options);
  const HttpReply good = server.GetFeed(publisher.Url("/feed"));
  Route down;
  down.status = 503;
  publisher.Serve("/feed", down);
  const HttpReply stale = server.GetFeed(publisher.Url("/feed"));
  EXPECT_EQ(stale.status, 200);
  EXPECT_EQ(stale.body, good.body);

  ManualClock clock;
  options.service.stale_limit = 0ms;
  options.service.clock = clock.Function();
  ServerHarness strict(options);
  publisher.Serve("/feed", FeedRoute());
  ASSERT_EQ(strict.GetFeed(publisher.Url("/feed")).status, 200);
  publisher.Serve("/feed", down);
  clock.Advance(1ms);
  EXPECT_EQ(strict.GetFeed(publisher.Url("/feed")).status, 502);
}

TEST(ServerTest, ConcurrentRequestsShareOneFetch) {
  TestPublisher publisher;
  Route held = FeedRoute();
  held.gate = std::make_shared<Gate>();
  publisher.Serve("/feed", held);
  ServerHarness server(TestOptions());
  constexpr int kReaders = 50;
  std::vector<HttpReply> replies(kReaders);
  std::vector<std::thread> readers;
  for (int i = 0; i < kReaders; ++i) {
    readers.emplace_back([&, i] { replies[i] = server.GetFeed(publisher.Url("/feed")); });
  }
  // The gate holds the first fetch until it reaches the publisher, so all 50 readers ask while
  // that one fetch is still open.
  EXPECT_TRUE(publisher.WaitForRequests("/feed", 1));
  held.gate->Open();
  for (auto& reader : readers) {
    reader.join();
  }
  // One upstream request served all 50 readers the same body.
  EXPECT_EQ(publisher.Requests("/feed"), 1);
  for (const HttpReply& reply : replies) {
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, replies[0].body);
  }
}

}  // namespace
}  // namespace lentix::test

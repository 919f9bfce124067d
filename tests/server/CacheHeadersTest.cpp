// What a cache in front of the server needs: freshness, validators, and 304 for a body it holds.
#include <gtest/gtest.h>

#include "ManualClock.h"
#include "ServerHarness.h"
#include "TestPublisher.h"
#include "server/reply/CacheHeaders.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

// A minimal RSS body whose single item title comes from the argument, so routes with different
// titles give different bodies and so different tags.
Route FeedRoute(const std::string& title) {
  Route route;
  route.body = "<rss version=\"2.0\"><channel><title>T</title><item><title>" + title +
               "</title><description>Body</description></item></channel></rss>";
  return route;
}

// service.refresh is the interval that max-age counts down from.
server::ServerOptions RefreshEvery(std::chrono::milliseconds refresh) {
  server::ServerOptions options = TestOptions();
  options.service.refresh = refresh;
  return options;
}

// A tag matches only as a whole. A W/ prefix on a listed tag is ignored and "*" matches any tag,
// but a longer tag, an empty tag or an empty header never hits.
TEST(CacheHeadersTest, IfNoneMatchListsAndWeakForms) {
  EXPECT_TRUE(server::IfNoneMatchHits("\"a\"", "\"a\""));
  EXPECT_TRUE(server::IfNoneMatchHits("\"x\" , W/\"a\"", "\"a\""));
  EXPECT_TRUE(server::IfNoneMatchHits("*", "\"a\""));
  EXPECT_FALSE(server::IfNoneMatchHits("\"ab\", \"\"", "\"a\""));
  EXPECT_FALSE(server::IfNoneMatchHits("", "\"a\""));
  EXPECT_EQ(server::HttpDate(std::chrono::system_clock::from_time_t(784111777)),
            "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(CacheHeadersTest, RepliesCarryTheirFreshnessAndValidators) {
  TestPublisher publisher;
  publisher.Serve("/one", FeedRoute("One"));
  publisher.Serve("/two", FeedRoute("Two"));
  ManualClock clock;
  server::ServerOptions options = RefreshEvery(10min);
  // Both clocks are fixed here: the manual clock drives freshness, and the wall clock fixes the
  // dates in the headers.
  options.service.clock = clock.Function();
  options.service.wall_clock = [] { return std::chrono::system_clock::from_time_t(784111777); };
  ServerHarness server(options, Asker::CacheTier);
  const HttpReply one = server.GetFeed(publisher.Url("/one"));
  ASSERT_EQ(one.status, 200);
  // max-age is the refresh interval in seconds, so 10min gives 600.
  EXPECT_EQ(one.Header("cache-control"), "max-age=600");
  const std::string etag = one.Header("etag");
  EXPECT_TRUE(etag.size() > 2 && etag.front() == '"' && etag.back() == '"') << etag;
  EXPECT_EQ(one.Header("last-modified"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(one.Header("date"), "Sun, 06 Nov 1994 08:49:37 GMT");

  // The tag follows the body: the same in another instance, another for another body.
  EXPECT_EQ(
      ServerHarness(TestOptions(), Asker::CacheTier).GetFeed(publisher.Url("/one")).Header("etag"),
      etag);
  EXPECT_NE(server.GetFeed(publisher.Url("/two")).Header("etag"), etag);
}

TEST(CacheHeadersTest, MaxAgeIsWhatIsLeftOfTheRefreshInterval) {
  TestPublisher publisher;
  publisher.Serve("/feed", FeedRoute("One"));
  ManualClock clock;
  server::ServerOptions options = RefreshEvery(5s);
  options.service.clock = clock.Function();
  ServerHarness server(options, Asker::CacheTier);
  const HttpReply first = server.GetFeed(publisher.Url("/feed"));
  // After 1100ms of a 5s interval, 3.9 seconds remain and the header says 3, so what remains is
  // rounded down.
  EXPECT_EQ(first.Header("cache-control"), "max-age=5");
  clock.Advance(1100ms);
  const HttpReply cached = server.GetFeed(publisher.Url("/feed"));
  EXPECT_EQ(cached.Header("cache-control"), "max-age=3");
  EXPECT_EQ(cached.Header("last-modified"), first.Header("last-modified"));
  // The second reply came from the cache: the publisher saw one request, and Last-Modified keeps
  // the first fetch's value.
  EXPECT_EQ(publisher.Requests("/feed"), 1);
}

TEST(CacheHeadersTest, FailuresAreNotToBeStored) {
  TestPublisher publisher;
  Route broken;
  broken.status = 500;
  publisher.Serve("/broken", broken);
  ServerHarness server(TestOptions(), Asker::CacheTier);
  // "x" is no feed address, so one failure comes from the publisher's 500 and the other from the
  // server itself. Both must forbid storing and carry no tag.
  for (const HttpReply& reply : {server.GetFeed(publisher.Url("/broken")), server.GetFeed("x")}) {
    EXPECT_GE(reply.status, 400);
    EXPECT_EQ(reply.Header("cache-control"), "no-store");
    EXPECT_EQ(reply.Header("etag"), "");
  }
}

// From the cache while fresh, and after asking the publisher again when not.
TEST(CacheHeadersTest, AnswersAMatchingIfNoneMatchWith304) {
  TestPublisher publisher;
  publisher.Serve("/feed", FeedRoute("One"));
  // With 0min nothing stays fresh, so every request asks the publisher again before the tags are
  // compared. That is four fetches here: the first Get, two matching requests and one that misses.
  for (const std::chrono::milliseconds refresh : {10min, 0min}) {
    ServerHarness server(RefreshEvery(refresh), Asker::CacheTier);
    const std::string target = "/core.php?" + publisher.Url("/feed");
    const std::string etag = server.Get(target).Header("etag");
    // The second form hides the tag in a list, in weak form, and it still gives 304.
    for (const std::string& tags : {etag, "\"other\", W/" + etag}) {
      const HttpReply same = server.Get(target, {"If-None-Match: " + tags});
      EXPECT_EQ(same.status, 304) << tags;
      EXPECT_EQ(same.body, "");
      EXPECT_EQ(same.Header("etag"), etag);
      // A 304 carries the tag and the freshness, but no body.
      EXPECT_TRUE(same.Header("cache-control").starts_with("max-age="));
    }
    const HttpReply other = server.Get(target, {"If-None-Match: \"other\""});
    // A tag that does not match gets the full reply, with the same tag because the body has not
    // changed.
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.Header("etag"), etag);
  }
  // Once for the fresh server; once per request for the other.
  EXPECT_EQ(publisher.Requests("/feed"), 1 + 4);
}

}  // namespace
}  // namespace lentix::test

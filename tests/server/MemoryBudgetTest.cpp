// One memory budget for all fetches and conversions; every conversion bounded in depth and time.
#include <gtest/gtest.h>

#include <future>

#include "EventCount.h"
#include "ServerHarness.h"
#include "TestPublisher.h"
#include "server/service/MemoryBudget.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

TEST(MemoryBudgetTest, SharesAreTakenAndGivenBack) {
  server::MemoryBudget budget(1000);
  server::BudgetShare first(budget);
  EXPECT_TRUE(first.GrowTo(600, 0ms));
  EXPECT_TRUE(first.GrowTo(500, 0ms));  // holds 600 still
  server::BudgetShare second(budget);
  EXPECT_FALSE(second.GrowTo(401, 0ms));
  EXPECT_TRUE(second.GrowTo(400, 0ms));
  {
    server::BudgetShare third(budget);
    EXPECT_FALSE(third.GrowTo(1, 0ms));
  }
  // A waiting share gets its part as soon as another gives it back.
  auto waiting = std::async(std::launch::async, [&] {
    server::BudgetShare late(budget);
    return late.GrowTo(300, 1min);
  });
  first.ShrinkTo(100);
  EXPECT_TRUE(waiting.get());
}

// One client's work cannot hold more than its share: another client still finds room.
TEST(MemoryBudgetTest, EachClientHasAShare) {
  server::MemoryBudget budget(1000, 500);
  server::BudgetShare first(budget, "attacker");
  EXPECT_TRUE(first.GrowTo(500, 0ms));
  server::BudgetShare second(budget, "attacker");
  EXPECT_FALSE(second.GrowTo(1, 0ms));
  server::BudgetShare polite(budget, "reader");
  EXPECT_TRUE(polite.GrowTo(500, 0ms));
  first.ShrinkTo(0);
  EXPECT_TRUE(second.GrowTo(1, 0ms)) << "the share is given back with the bytes";
}

// Work that waits is served in the order it came: a part that would fit does not go before an
// earlier one waiting for room, or that one could wait for ever; but a waiter whose client is at
// its share lets the next go first.
TEST(MemoryBudgetTest, WaitersAreServedInOrder) {
  EventCount waits;
  server::MemoryBudget budget(1000, 600, waits.Hook());
  server::BudgetShare holder(budget, "holder");
  ASSERT_TRUE(holder.GrowTo(600, 0ms));
  auto held_up = std::async(std::launch::async, [&] {
    server::BudgetShare more(budget, "holder");  // its client at its share
    return more.GrowTo(100, 1min);
  });
  ASSERT_TRUE(waits.WaitFor(1));
  auto large = std::async(std::launch::async, [&] {
    server::BudgetShare share(budget, "large");
    return share.GrowTo(500, 1min);
  });
  ASSERT_TRUE(waits.WaitFor(2));

  server::BudgetShare small(budget, "small");
  EXPECT_FALSE(small.GrowTo(100, 0ms)) << "a later part went before the large one";
  holder.ShrinkTo(400);  // room for both, the holder under its share
  EXPECT_TRUE(large.get());
  EXPECT_TRUE(held_up.get());
  EXPECT_TRUE(small.GrowTo(100, 0ms));
}

// Items of `text` bytes each, up to `bytes` in all.
std::string FeedOfSize(size_t bytes, size_t text = 1000) {
  std::string feed = "<rss version=\"2.0\"><channel><title>T</title>";
  while (feed.size() < bytes) {
    feed +=
        "<item><title>Item</title><description>" + std::string(text, 'x') + "</description></item>";
  }
  return feed + "</channel></rss>";
}

TEST(MemoryBudgetTest, WorkBeyondTheBudgetIsAnswered503) {
  TestPublisher publisher;
  Route small;
  small.body = FeedOfSize(10'000);
  publisher.Serve("/small", small);
  Route large;
  large.body = FeedOfSize(2 << 20);
  publisher.Serve("/large", large);
  server::ServerOptions options = TestOptions();
  // A conversion takes its worker's whole address space: room for one small one.
  options.service.workers.address_space = 64 << 20;
  options.service.memory_budget = (64 << 20) + (1 << 20);
  options.service.limits.budget_wait = 0ms;
  ServerHarness server(options);
  const HttpReply refused = server.GetFeed(publisher.Url("/large"));
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.Header("retry-after"), "10");
  EXPECT_NE(refused.body.find("busy"), std::string::npos) << refused.body;
  // All of it was given back.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(server.GetFeed(publisher.Url("/small?" + std::to_string(i))).status, 200);
  }
}

TEST(MemoryBudgetTest, ConversionsEndWithTheirReason) {
  TestPublisher publisher;
  Route nested_json;
  nested_json.content_type = "application/json";
  nested_json.body = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  publisher.Serve("/nested.json", nested_json);
  Route nested_xml;
  nested_xml.body = "<rss version=\"2.0\"><channel>";
  for (int i = 0; i < 100'000; ++i) {
    nested_xml.body += "<a>";
  }
  publisher.Serve("/nested.xml", nested_xml);
  Route feed;
  feed.body = FeedOfSize(100'000, 10);  // thousands of elements
  publisher.Serve("/feed", feed);
  {
    ServerHarness server(TestOptions());
    for (const char* path : {"/nested.json", "/nested.xml"}) {
      const HttpReply reply = server.GetFeed(publisher.Url(path));
      EXPECT_EQ(reply.status, 422) << path;
      EXPECT_NE(reply.body.find("nested deeper than"), std::string::npos) << reply.body;
    }
    EXPECT_EQ(server.GetFeed(publisher.Url("/feed")).status, 200);
  }
  server::ServerOptions options = TestOptions();
  options.service.conversion_timeout = 0ms;
  const HttpReply late = ServerHarness(options).GetFeed(publisher.Url("/feed"));
  EXPECT_EQ(late.status, 502);
  EXPECT_NE(late.body.find("took too long"), std::string::npos) << late.body;
}

}  // namespace
}  // namespace lentix::test

// Replies asked for again are compressed once more with zopfli in the background; the smaller body
// takes the place of the first one and reads exactly the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "ServerHarness.h"
#include "TestPublisher.h"
#include "server/reply/CacheHeaders.h"
#include "server/reply/Gzip.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace lentix::test {
namespace {

using namespace std::chrono_literals;

// Zopfli on an idle-priority thread: generous, for a loaded machine.
constexpr auto kRecompressionLimit = 5min;

// The feeds whose replies had their recompression turn, as the server reports them.
class Turns {
 public:
  // Options that report to this; it must outlive the server.
  server::ServerOptions Options() {
    server::ServerOptions options = TestOptions();
    options.service.recompress = true;
    options.service.on_recompression_turn = [this](const std::string& url) {
      std::lock_guard lock(mutex_);
      taken_.insert(url);
      turn_.notify_all();
    };
    return options;
  }
  // Waits, at most kRecompressionLimit, until each of `urls` has had its turn.
  bool WaitFor(const std::vector<std::string>& urls) {
    std::unique_lock lock(mutex_);
    return turn_.wait_for(lock, kRecompressionLimit, [&] {
      return std::ranges::all_of(urls,
                                 [&](const std::string& url) { return taken_.contains(url); });
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::set<std::string> taken_;
};

std::string RandomBytes(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random());
  }
  return bytes;
}

std::string VariedText(size_t size) {
  std::mt19937 random(11);
  const char* words[] = {"feed ", "item ", "<b>news</b> ", "&amp; ", "kilobyte ", "\n", "é "};
  std::string text;
  while (text.size() < size) {
    text += words[random() % std::size(words)];
  }
  return text;
}

// The reader's own gunzip and parser read zopfli's member, whatever its size and content.
TEST(RecompressTest, ZopfliMembersReadBackExactly) {
  const std::atomic<bool> go = false;
  for (const std::string& data : {std::string(), std::string("a"), VariedText(80'000),
                                  RandomBytes(70'000), std::string(70'000, 'x')}) {
    SCOPED_TRACE(data.size());
    const std::optional<std::string> member = server::ZopfliGzip(data, go);
    ASSERT_TRUE(member);
    EXPECT_EQ(server::GzipDecompress(*member), data);
  }
  // Past one part, with mark-up: the same items as from libdeflate's member.
  const std::string document =
      "<Lentix><originalSize>900</originalSize><rss version=\"2.0\"><channel><item><title>T"
      "</title><description><![CDATA[" +
      VariedText(70'000) + "]]></description></item></channel></rss></Lentix>";
  const ReaderView view = ReadAsReader(*server::ZopfliGzip(document, go));
  EXPECT_EQ(view.full_size, 900);
  ASSERT_EQ(view.items.size(), 1u);
  EXPECT_EQ(view.items, ReadAsReader(server::GzipCompress(document)).items);
}

TEST(RecompressTest, ZopfliGivesUpWhenAskedToStop) {
  const std::atomic<bool> stop = true;
  EXPECT_FALSE(server::ZopfliGzip(VariedText(1000), stop));
}

TEST(RecompressTest, GunzipRefusesWhatIsNoMember) {
  const std::string member = server::GzipCompress(VariedText(5000));
  for (const std::string& bad :
       {std::string(), std::string("not gzip at all, not at all"), member.substr(0, 40),
        member.substr(0, member.size() - 1) + "\x7f"}) {
    EXPECT_THROW(server::GzipDecompress(bad), std::runtime_error) << bad.size();
  }
}

// Only the entry that still holds the old reply takes the smaller one, and the cache's byte count
// follows.
TEST(RecompressTest, CacheSwapsOnlyTheReplyItWasAskedFor) {
  auto reply = [](size_t size) {
    auto made = std::make_shared<server::Reply>();
    made->gzip.assign(size, 'z');
    return made;
  };
  server::FeedCache cache(1 << 20);
  const auto first = reply(5000);
  cache.Store("u", {first, {}, {}, {}});
  const size_t bytes = cache.Bytes();
  cache.ReplaceReply("u", reply(4000).get(), reply(10));  // a reply the entry does not hold
  cache.ReplaceReply("other", first.get(), reply(10));    // no such entry
  EXPECT_EQ(cache.Find("u")->reply, first);
  EXPECT_EQ(cache.Bytes(), bytes);
  const auto smaller = reply(3000);
  cache.ReplaceReply("u", first.get(), smaller);
  EXPECT_EQ(cache.Find("u")->reply, smaller);
  EXPECT_EQ(cache.Bytes(), bytes - 2000);
}

TEST(RecompressTest, SwitchedOffByOption) {
  EXPECT_TRUE(server::ParseOptions({})->service.recompress);
  EXPECT_FALSE(server::ParseOptions({"--no-zopfli"})->service.recompress);
}

TEST(RecompressTest, AReplyAskedForAgainGetsSmallerAndReadsTheSame) {
  TestPublisher publisher;
  Route route;
  route.body = ReadFileBytes(SourceDir() / "tests/data/feeds/feedreader__Rss20Reuters.xml");
  publisher.Serve("/feed", route);
  Turns turns;
  ServerHarness server(turns.Options(), Asker::CacheTier);
  const std::string target = "/core.php?" + publisher.Url("/feed");
  const HttpReply first = server.Get(target);
  ASSERT_EQ(first.status, 200) << first.body;
  const std::string first_etag = first.Header("etag");

  // The second request is the one that has the reply compressed again.
  EXPECT_EQ(server.Get(target).Header("etag"), first_etag);
  ASSERT_TRUE(turns.WaitFor({publisher.Url("/feed")}));
  const HttpReply later = server.Get(target);
  ASSERT_NE(later.Header("etag"), first_etag);
  EXPECT_LT(later.body.size(), first.body.size());
  const ReaderView before = ReadAsReader(first.body);
  const ReaderView after = ReadAsReader(later.body);
  EXPECT_EQ(after.full_size, before.full_size);
  EXPECT_EQ(after.items, before.items);
  EXPECT_EQ(server.Get(target, {"If-None-Match: " + later.Header("etag")}).status, 304);
  EXPECT_EQ(server.Get(target, {"If-None-Match: " + first_etag}).body, later.body);
  EXPECT_EQ(publisher.Requests("/feed"), 1);
}

// Readers asking while replies are swapped always get one whole reply of the same document.
TEST(RecompressTest, EveryReplyDuringTheSwapsIsWhole) {
  TestPublisher publisher;
  std::vector<std::string> urls;
  std::vector<std::string> targets;
  for (const auto& file : std::filesystem::directory_iterator(SourceDir() / "tests/data/feeds")) {
    if (file.path().extension() == ".md") {
      continue;
    }
    const std::string path = "/" + file.path().filename().string();
    Route route;
    route.body = ReadFileBytes(file.path());
    publisher.Serve(path, route);
    urls.push_back(publisher.Url(path));
    targets.push_back("/core.php?" + urls.back());
  }
  Turns turns;
  ServerHarness server(turns.Options(), Asker::CacheTier);
  std::vector<std::string> documents;
  std::vector<std::string> first_bodies;
  for (const std::string& target : targets) {
    const HttpReply first = server.Get(target);
    ASSERT_EQ(first.status, 200) << target << ": " << first.body;
    documents.push_back(server::GzipDecompress(first.body));
    first_bodies.push_back(first.body);
  }
  // Readers keep asking from before the first swap until after the last one; each asks and
  // waits, so the machine has idle time for the recompression.
  std::atomic<bool> swaps_done = false;
  std::vector<std::thread> readers(2);
  for (std::thread& reader : readers) {
    reader = std::thread([&] {
      for (size_t round = 0; !swaps_done; ++round) {
        const size_t feed = round % targets.size();
        const HttpReply reply = server.Get(targets[feed]);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.Header("etag"), server::BodyEtag(reply.body));
        EXPECT_EQ(server::GzipDecompress(reply.body), documents[feed]) << targets[feed];
      }
    });
  }
  // The second request of each queues it for recompression.
  for (const std::string& target : targets) {
    server.Get(target);
  }
  EXPECT_TRUE(turns.WaitFor(urls));
  swaps_done = true;
  for (std::thread& reader : readers) {
    reader.join();
  }
  size_t swapped = 0;
  for (size_t feed = 0; feed < targets.size(); ++feed) {
    swapped += server.Get(targets[feed]).body != first_bodies[feed];
  }
  EXPECT_GT(swapped, 0u);
}

}  // namespace
}  // namespace lentix::test

// The store of repeat answers on its own: what it keeps per feed, what it counts, what it builds.
#include "server/delta/RepeatReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/ReplyCodec.h"
#include "server/reply/CacheHeaders.h"
#include "server/reply/Gzip.h"

namespace lentix::server {
namespace {

// Version v of feed f: items that change from one version to the next, as news does.
std::string Document(int feed, int version) {
  std::string text = "<Lentix><originalSize>1</originalSize><rss><channel><title>Feed " +
                     std::to_string(feed) + "</title>";
  for (int item = version; item < version + 12; ++item) {
    text += "<item><title>Story " + std::to_string(item) + " of feed " + std::to_string(feed) +
            "</title><description>The council of district " + std::to_string(item * 7) +
            " met and agreed on plan " + std::to_string(item * 13) + ".</description></item>";
  }
  return text + "</channel></rss></Lentix>";
}

// A reply as the service holds it: its gzip and the tag of that gzip.
struct Served {
  std::string gzip;
  std::string etag;
};

Served Serve(const std::string& document) {
  Served served{GzipCompress(document), {}};
  served.etag = BodyEtag(served.gzip);
  return served;
}

std::string Url(int feed) { return "http://news.example/feed/" + std::to_string(feed); }

std::string TagOf(const std::string& document) { return CopyTag(CopyForm(document)); }

TEST(RepeatRepliesTest, EveryAnswerReadsAsTheNewestCopy) {
  RepeatReplies replies;
  // The feed goes back to its first version at the end: still one copy per tag.
  const std::vector<int> versions = {1, 2, 3, 1};
  for (const int version : versions) {
    const Served served = Serve(Document(1, version));
    ASSERT_EQ(replies.Remember(Url(1), served.etag, served.gzip), "");
  }
  const Served newest = Serve(Document(1, 1));
  const std::string copy = CopyForm(Document(1, 1));
  struct Case {
    const char* name;
    std::string held_copy;  // empty: none held
    RepeatKind kind;
  };
  const Case cases[] = {
      {"newest", copy, RepeatKind::Unchanged},
      {"one older", CopyForm(Document(1, 3)), RepeatKind::Delta},
      {"two older", CopyForm(Document(1, 2)), RepeatKind::Delta},
      {"never served", CopyForm(Document(1, 9)), RepeatKind::Full},
      {"none", "", RepeatKind::Full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string held = c.held_copy.empty() ? "" : CopyTag(c.held_copy);
    const RepeatResult result = replies.Answer(Url(1), newest.etag, newest.gzip, held);
    ASSERT_EQ(result.failure, RepeatFailure::None) << result.error;
    EXPECT_EQ(result.answer.kind, c.kind);
    if (c.kind != RepeatKind::Unchanged) {
      EXPECT_EQ(DecompressReply(*result.answer.body, c.held_copy, 1 << 20), copy);
    }
  }
}

// Readers rotating over the older copies of many feeds find every answer built after the first:
// what a request costs does not grow with how many feeds and copies there are.
TEST(RepeatRepliesTest, DeltasAreBuiltOncePerVersionForEveryKeptCopy) {
  constexpr int kFeeds = 24;
  constexpr int kVersions = 4;
  RepeatReplies replies;
  std::vector<Served> newest;
  for (int feed = 0; feed < kFeeds; ++feed) {
    for (int version = 0; version < kVersions; ++version) {
      newest.push_back(Serve(Document(feed, version)));
      ASSERT_EQ(replies.Remember(Url(feed), newest.back().etag, newest.back().gzip), "");
    }
  }
  // Keeping a copy compresses nothing; the first reader to ask builds every answer of its feed.
  ASSERT_EQ(replies.Figures().builds, 0u);
  for (int round = 0; round < 3; ++round) {
    for (int feed = 0; feed < kFeeds; ++feed) {
      const Served& served = newest[(feed + 1) * kVersions - 1];
      for (int older = 0; older + 1 < kVersions; ++older) {
        const RepeatResult result =
            replies.Answer(Url(feed), served.etag, served.gzip, TagOf(Document(feed, older)));
        ASSERT_EQ(result.failure, RepeatFailure::None);
        EXPECT_EQ(result.answer.kind, RepeatKind::Delta) << feed << " " << older;
      }
    }
  }
  EXPECT_EQ(replies.Figures().builds, uint64_t{kFeeds});
}

TEST(RepeatRepliesTest, EveryByteHeldIsCountedAndNoFeedIsExempt) {
  constexpr size_t kBudget = 256 << 10;
  const std::string long_path(7900, 'p');
  RepeatReplies replies(kBudget);
  const Served served = Serve(Document(1, 1));
  for (int feed = 0; feed < 200; ++feed) {
    ASSERT_EQ(replies.Remember(Url(feed) + long_path, served.etag, served.gzip), "");
    const RepeatFigures figures = replies.Figures();
    ASSERT_LE(figures.bytes, kBudget);
    // The key alone is held twice over; the copy and its full reply beside it.
    EXPECT_GE(figures.bytes,
              figures.feeds * (2 * long_path.size() + CopyForm(Document(1, 1)).size()));
  }
  EXPECT_LT(replies.Figures().feeds, size_t{200});
  EXPECT_GT(replies.Figures().feeds, size_t{0});

  // A feed larger than the whole budget is answered, and not kept.
  std::string large;
  for (int version = 0; large.size() < kBudget; ++version) {
    large += Document(version, version);
  }
  const Served big = Serve(large);
  const RepeatResult result = replies.Answer(Url(1000), big.etag, big.gzip, "");
  ASSERT_EQ(result.failure, RepeatFailure::None);
  EXPECT_EQ(result.answer.kind, RepeatKind::Full);
  EXPECT_FALSE(replies.Knows(Url(1000), big.etag));
  EXPECT_LE(replies.Figures().bytes, kBudget);
}

TEST(RepeatRepliesTest, APayloadThatIsNoGzipCostsItsRequestAlone) {
  RepeatReplies replies;
  const Served good = Serve(Document(1, 1));
  ASSERT_EQ(replies.Remember(Url(1), good.etag, good.gzip), "");
  const std::string garbage = "this is no gzip member";
  const std::string garbage_etag = BodyEtag(garbage);
  EXPECT_NE(replies.Remember(Url(1), garbage_etag, garbage), "");
  for (int attempt = 0; attempt < 2; ++attempt) {
    const RepeatResult result = replies.Answer(Url(1), garbage_etag, garbage, "");
    EXPECT_EQ(result.failure, RepeatFailure::Unreadable);
    EXPECT_NE(result.error, "");
  }
  // The feed's kept copies stand: a later good version builds on them.
  const Served next = Serve(Document(1, 2));
  const RepeatResult result = replies.Answer(Url(1), next.etag, next.gzip, TagOf(Document(1, 1)));
  ASSERT_EQ(result.failure, RepeatFailure::None);
  EXPECT_EQ(result.answer.kind, RepeatKind::Delta);
}

}  // namespace
}  // namespace lentix::server

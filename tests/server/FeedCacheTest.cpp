// The reply cache counts the memory its replies really hold.
#include <gtest/gtest.h>

#include "server/service/FeedCache.h"

namespace lentix::test {
namespace {

// A reply the way a compressor leaves it: a buffer sized for the worst case, a few bytes used.
std::shared_ptr<const server::Reply> OversizedReply(size_t used, size_t reserved) {
  auto reply = std::make_shared<server::Reply>();
  reply->gzip.reserve(reserved);
  reply->gzip.assign(used, 'z');
  return reply;
}

TEST(FeedCacheTest, RepliesAreKeptAtTheirSize) {
  constexpr size_t kReserved = 1 << 20;
  server::FeedCache cache(64 << 10);
  cache.Store("stored", {OversizedReply(1000, kReserved), {}, {}, {}});
  const server::CacheEntry* stored = cache.Find("stored");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->reply->gzip, std::string(1000, 'z'));
  EXPECT_LT(stored->reply->gzip.capacity(), 2000u);
  EXPECT_LT(cache.Bytes(), 4000u);

  const std::shared_ptr<const server::Reply> held = stored->reply;
  cache.ReplaceReply("stored", held.get(), OversizedReply(500, kReserved));
  EXPECT_LT(cache.Find("stored")->reply->gzip.capacity(), 1000u);
  EXPECT_LT(cache.Bytes(), 4000u);
}

}  // namespace
}  // namespace lentix::test

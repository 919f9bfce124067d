#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/service/FeedCache.h"
#include "server/service/Fetcher.h"
#include "server/service/FlightReaders.h"
#include "server/service/Recompressor.h"
#include "server/worker/WorkerPool.h"

namespace lentix::server {

struct ServiceOptions {
  FetchLimits limits;
  AddressPolicy policy;
  size_t cache_bytes = size_t{64} << 20;
  // Shared by all fetches and conversions under way; work that finds no room waits a little,
  // then is answered 503.
  size_t memory_budget = size_t{512} << 20;
  // What one client's work may hold of it at once; 0: half of it, or one conversion of the
  // largest feed where that is more.
  size_t memory_per_client = 0;
  // Readers that may wait for one fetch under way; more are answered 503 at once.
  size_t max_waiters_per_feed = 16;
  // Wall time of one conversion; its worker is killed past it.
  std::chrono::milliseconds conversion_timeout = std::chrono::seconds(10);
  WorkerOptions workers;
  std::chrono::milliseconds refresh = std::chrono::minutes(10);
  std::chrono::milliseconds stale_limit = std::chrono::hours(24);
  bool slim = true;  // reply with only what the reader shows
  // Replies asked for again are compressed once more, with zopfli, when the machine is idle.
  bool recompress = true;
  // Called on the recompression thread once a reply queued for it has had its turn, smaller or
  // not; a seam for the tests.
  std::function<void(const std::string& url)> on_recompression_turn;
  // Freshness is judged on this clock; tests set one they move by hand.
  std::function<Clock::time_point()> clock = &Clock::now;
  // The calendar time replies are stamped with (Last-Modified, Date); tests fix it.
  std::function<std::chrono::system_clock::time_point()> wall_clock =
      &std::chrono::system_clock::now;
};

enum class CacheUse { Miss, Hit, Revalidated, Stale, Shared };
const char* CacheUseName(CacheUse use);

// How a feed request ended, named by what happened; server/http alone says what each means on
// the wire.
enum class ServiceOutcome {
  Served,             // a reply, fresh, revalidated, stale or just converted
  BadUrl,             // no http or https URL
  Refused,            // the address policy forbids a destination on the way
  PublisherFailed,    // unreachable, an HTTP error, a feed too large, a 304 out of turn
  NotAFeed,           // the publisher's document is no feed
  ConversionStopped,  // the conversion's worker was killed: time or memory ran out
  ConversionFailed,   // the worker failed otherwise
  Busy,               // no memory, worker or shared fetch free in time; worth asking again
  Stopping,           // the server gives up fetches to stop; worth asking again elsewhere
  Abandoned,          // every reader left, or this one did: nobody reads the answer
  Failed,             // an error in the server itself
};

struct ServiceResult {
  ServiceOutcome outcome = ServiceOutcome::PublisherFailed;
  std::shared_ptr<const Reply> reply;  // set when outcome is Served
  std::string error;                   // the cause, when not Served
  CacheUse cache = CacheUse::Miss;
  uint64_t fetched_bytes = 0;         // publisher bytes downloaded for this request
  std::chrono::seconds fresh_for{0};  // until the reply is due for revalidation
};

// Answers feed requests: from the cache while fresh, else by fetching (conditionally when a copy
// exists), converting and compressing. Requests for a URL already being fetched wait for that
// fetch. Thread-safe.
class FeedService {
 public:
  explicit FeedService(ServiceOptions options);

  // `client` (the reader's address) is charged for the memory a fetch it starts takes. `left`,
  // when set, tells whether the reader has gone; it is asked from other threads while Get runs.
  // A fetch stops once every reader waiting for it has gone (nothing of it is cached), and a
  // reader who goes stops waiting for another's fetch; either answers Abandoned.
  ServiceResult Get(const std::string& feed_url, const std::string& client = {},
                    const std::function<bool()>& left = {});
  // The cached reply when it is fresh: what Get would answer without the network.
  std::optional<ServiceResult> Fresh(const std::string& feed_url);
  // Fetches under way and to come give up at once and answer 503.
  void CancelFetches() { cancel_ = true; }

 private:
  // A fetch under way, and who waits for it.
  struct Flight {
    explicit Flight(const std::function<bool()>& starter) : readers(starter) {}
    FlightReaders readers;
    // Under mutex_.
    bool done = false;
    size_t waiters = 0;
    ServiceResult result;
  };
  bool IsFresh(const CacheEntry* cached) const;
  // The remaining freshness of a copy the publisher confirmed at `validated`.
  std::chrono::seconds FreshFor(Clock::time_point validated) const;
  // These two with the lock held. A reply served again is worth compressing harder: the bytes
  // saved on every later request pay for it.
  void RecompressLater(const std::string& url, const CacheEntry& entry);
  ServiceResult Hit(const std::string& url, const CacheEntry& cached);
  ServiceResult Refresh(const std::string& url, const std::optional<CacheEntry>& cached,
                        const std::string& client, Flight& flight);
  // Starts the flight for `url` and fetches, with the lock held on entry; released meanwhile.
  ServiceResult Lead(std::unique_lock<std::mutex>& lock, const std::string& url,
                     const std::optional<CacheEntry>& cached, const std::string& client,
                     const std::function<bool()>& left);
  // Waits for the fetch of another request, with the lock held; Busy when too many wait or it
  // takes longer than any fetch may, Abandoned when this reader goes. Nothing when the flight
  // gave up before this reader could join it: the reader is to ask again.
  std::optional<ServiceResult> Share(std::unique_lock<std::mutex>& lock,
                                     const std::shared_ptr<Flight>& flight,
                                     const std::function<bool()>& left);

  ServiceOptions options_;
  std::mutex mutex_;
  std::condition_variable flight_done_;
  std::atomic<bool> cancel_ = false;
  MemoryBudget budget_;
  WorkerPool workers_;
  FeedCache cache_;
  std::map<std::string, std::shared_ptr<Flight>> flights_;
  std::unique_ptr<Recompressor> recompressor_;  // last: its thread calls into the cache
};

}  // namespace lentix::server

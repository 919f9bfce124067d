#include "server/service/FeedService.h"

#include <unistd.h>

#include <algorithm>

#include "server/reply/CacheHeaders.h"
#include "server/service/LogText.h"

namespace lentix::server {
namespace {

ServiceOutcome ConversionOutcome(ConversionEnd end) {
  switch (end) {
    case ConversionEnd::Converted:
      return ServiceOutcome::Served;
    case ConversionEnd::NotAFeed:
      return ServiceOutcome::NotAFeed;
    case ConversionEnd::Failed:
      return ServiceOutcome::ConversionFailed;
    case ConversionEnd::Stopped:
      return ServiceOutcome::ConversionStopped;
    case ConversionEnd::Unavailable:
      return ServiceOutcome::Busy;
  }
  return ServiceOutcome::ConversionFailed;
}

ServiceOutcome FetchOutcome(FetchStatus status) {
  switch (status) {
    case FetchStatus::Ok:
      return ServiceOutcome::Served;
    case FetchStatus::BadUrl:
      return ServiceOutcome::BadUrl;
    case FetchStatus::Refused:
      return ServiceOutcome::Refused;
    case FetchStatus::Cancelled:
      return ServiceOutcome::Stopping;
    case FetchStatus::Abandoned:
      return ServiceOutcome::Abandoned;
    case FetchStatus::Busy:
      return ServiceOutcome::Busy;
    case FetchStatus::NotModified:
    case FetchStatus::Unreachable:
    case FetchStatus::TooLarge:
      return ServiceOutcome::PublisherFailed;
  }
  return ServiceOutcome::PublisherFailed;
}

std::string ConversionError(const PooledConversion& converted) {
  switch (converted.end) {
    case ConversionEnd::NotAFeed:
      return "not a feed: " + converted.error;
    case ConversionEnd::Stopped:
      return "the conversion was stopped: " + converted.error;
    default:
      return converted.error;
  }
}

// What converting a feed of `body` bytes takes of the budget: the feed, and all its worker may
// use for it.
size_t ConversionCharge(const WorkerOptions& workers, size_t body) {
  return body + ConversionBytes(workers, body);
}

// One client's share of the budget: as set, else half of it, but never less than one conversion
// of the largest feed takes, or no client could ever convert one.
size_t ClientShare(const ServiceOptions& options) {
  if (options.memory_per_client != 0) {
    return options.memory_per_client;
  }
  const size_t one_conversion = ConversionCharge(options.workers, options.limits.max_body_bytes);
  return std::max(options.memory_budget / 2, std::min(options.memory_budget, one_conversion));
}

// One line per flight given up, not per reader: an attack of many readers leaves few lines.
void LogGaveUp(const std::string& url, const std::string& cause) {
  const std::string line = "lentix-server: gave up " + PrintableText(url) + ": " + cause + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

const char* CacheUseName(CacheUse use) {
  switch (use) {
    case CacheUse::Miss:
      return "miss";
    case CacheUse::Hit:
      return "hit";
    case CacheUse::Revalidated:
      return "revalidated";
    case CacheUse::Stale:
      return "stale";
    case CacheUse::Shared:
      return "shared";
  }
  return "?";
}

FeedService::FeedService(ServiceOptions options)
    : options_(std::move(options)),
      budget_(options_.memory_budget, ClientShare(options_)),
      workers_(options_.workers),
      cache_(options_.cache_bytes) {
  if (!options_.recompress) {
    return;
  }
  // Enough for every feed a busy server serves again between two idle moments; past it a reply is
  // not queued now, and is on a later request.
  constexpr size_t kMaxWaiting = 1024;
  recompressor_ = std::make_unique<Recompressor>(
      [this](const std::string& url, const std::shared_ptr<const Reply>& old,
             std::shared_ptr<const Reply> smaller) {
        std::lock_guard lock(mutex_);
        cache_.ReplaceReply(url, old.get(), std::move(smaller));
      },
      options_.on_recompression_turn, kMaxWaiting);
}

bool FeedService::IsFresh(const CacheEntry* cached) const {
  return cached && options_.clock() - cached->validated < options_.refresh;
}

std::chrono::seconds FeedService::FreshFor(Clock::time_point validated) const {
  const auto left = options_.refresh - (options_.clock() - validated);
  return std::max(std::chrono::seconds(0), std::chrono::floor<std::chrono::seconds>(left));
}

void FeedService::RecompressLater(const std::string& url, const CacheEntry& entry) {
  if (recompressor_ && !entry.recompression_queued && recompressor_->Enqueue(url, entry.reply)) {
    cache_.MarkRecompressionQueued(url);
  }
}

ServiceResult FeedService::Hit(const std::string& url, const CacheEntry& cached) {
  RecompressLater(url, cached);
  return {ServiceOutcome::Served, cached.reply, {}, CacheUse::Hit, 0, FreshFor(cached.validated)};
}

std::optional<ServiceResult> FeedService::Fresh(const std::string& url) {
  std::lock_guard lock(mutex_);
  const CacheEntry* cached = cache_.Find(url);
  if (!IsFresh(cached)) {
    return std::nullopt;
  }
  return Hit(url, *cached);
}

std::optional<ServiceResult> FeedService::Share(std::unique_lock<std::mutex>& lock,
                                                const std::shared_ptr<Flight>& flight,
                                                const std::function<bool()>& left) {
  ServiceResult shared;
  shared.outcome = ServiceOutcome::Busy;
  if (flight->waiters >= options_.max_waiters_per_feed) {
    shared.error = "the server is busy: too many readers wait for this feed, try again later";
    return shared;
  }
  // However the fetch goes, it ends within its own limits; this one is a backstop.
  constexpr auto kMargin = std::chrono::seconds(5);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(options_.limits.total_timeout_ms) +
                        options_.limits.budget_wait +
                        WorkerPool::WallLimit(options_.conversion_timeout) + kMargin;
  // As often as a fetch looks at its readers: a reader that went frees its thread as soon.
  constexpr auto kLookAgain = std::chrono::seconds(1);
  const bool joined = flight->readers.Join(left);
  ++flight->waiters;
  bool gone = false;
  while (!flight->done && !(gone = HasLeft(left)) && std::chrono::steady_clock::now() < deadline) {
    flight_done_.wait_until(lock,
                            std::min(deadline, std::chrono::steady_clock::now() + kLookAgain));
  }
  --flight->waiters;
  if (joined) {
    flight->readers.Quit(left);
  }
  if (gone) {
    shared.outcome = ServiceOutcome::Abandoned;
    shared.error = "the reader left";
    return shared;
  }
  if (!flight->done) {
    shared.error = "the server is busy: the feed is taking too long, try again later";
    return shared;
  }
  if (!joined) {
    return std::nullopt;
  }
  shared = flight->result;
  shared.cache = CacheUse::Shared;
  shared.fetched_bytes = 0;
  return shared;
}

ServiceResult FeedService::Get(const std::string& url, const std::string& client,
                               const std::function<bool()>& left) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const CacheEntry* found = cache_.Find(url);
    if (IsFresh(found)) {
      return Hit(url, *found);
    }
    // A copy: the entry may go while the lock is released for the fetch.
    const std::optional<CacheEntry> cached =
        found ? std::optional<CacheEntry>(*found) : std::nullopt;
    const auto it = flights_.find(url);
    if (it == flights_.end()) {
      return Lead(lock, url, cached, client, left);
    }
    // Held here: its fetch takes it out of flights_ when done.
    const std::shared_ptr<Flight> flight = it->second;
    if (std::optional<ServiceResult> shared = Share(lock, flight, left)) {
      return *std::move(shared);
    }
    // That flight gave up as this reader came: it starts one of its own.
  }
}

ServiceResult FeedService::Lead(std::unique_lock<std::mutex>& lock, const std::string& url,
                                const std::optional<CacheEntry>& cached, const std::string& client,
                                const std::function<bool()>& left) {
  auto flight = std::make_shared<Flight>(left);
  flights_.emplace(url, flight);
  lock.unlock();

  ServiceResult result;
  try {
    result = Refresh(url, cached, client, *flight);
  } catch (const std::exception& e) {
    result.outcome = ServiceOutcome::Failed;
    result.error = e.what();
  }
  if (result.outcome == ServiceOutcome::Abandoned) {
    LogGaveUp(url, result.error);
  }

  lock.lock();
  flight->result = result;
  flight->done = true;
  flights_.erase(url);
  flight_done_.notify_all();
  return result;
}

ServiceResult FeedService::Refresh(const std::string& url, const std::optional<CacheEntry>& cached,
                                   const std::string& client, Flight& flight) {
  FetchRequest request{url, {}, {}};
  if (cached) {
    request.etag = cached->etag;
    request.last_modified = cached->last_modified;
  }
  BudgetShare share(budget_, client);
  const std::function<bool()> abandoned = [&flight] { return flight.readers.EveryReaderLeft(); };
  FetchResult fetched = Fetch(request, options_.limits, options_.policy, cancel_, abandoned, share);
  ServiceResult result;
  result.fetched_bytes = fetched.body.size();
  const Clock::time_point now = options_.clock();

  if (fetched.status == FetchStatus::NotModified && cached) {
    std::lock_guard lock(mutex_);
    if (const CacheEntry* entry = cache_.MarkValidated(url, now)) {
      RecompressLater(url, *entry);
    }
    return {ServiceOutcome::Served, cached->reply, {}, CacheUse::Revalidated, 0, FreshFor(now)};
  }
  if (fetched.status == FetchStatus::Ok) {
    // Nobody would read the conversion: it would only hold a worker and the budget.
    if (flight.readers.EveryReaderLeft()) {
      result.outcome = ServiceOutcome::Abandoned;
      result.error = "every reader left before the conversion";
      return result;
    }
    // The share holds the body meanwhile; what the worker may use is charged once it has a place.
    const size_t charge = ConversionCharge(options_.workers, fetched.body.size());
    PooledConversion converted = workers_.Convert(
        fetched.body, fetched.content_type, options_.slim, options_.limits.budget_wait,
        options_.conversion_timeout, client,
        [&share, charge](std::chrono::milliseconds left) { return share.GrowTo(charge, left); });
    if (converted.end == ConversionEnd::Converted) {
      auto reply = std::make_shared<Reply>();
      reply->original_size = fetched.body.size();
      reply->gzip = std::move(converted.gzip);
      reply->channel_title = std::move(converted.title);
      reply->item_count = converted.item_count;
      reply->body_etag = BodyEtag(reply->gzip);
      reply->built = options_.wall_clock();
      {
        std::lock_guard lock(mutex_);
        cache_.Store(url, {reply, fetched.etag, fetched.last_modified, now});
      }
      result.outcome = ServiceOutcome::Served;
      result.reply = std::move(reply);
      result.fresh_for = FreshFor(now);
      return result;
    }
    result.outcome = ConversionOutcome(converted.end);
    result.error = ConversionError(converted);
  } else {
    result.outcome = FetchOutcome(fetched.status);
    result.error = fetched.status == FetchStatus::NotModified
                       ? "the publisher answered 304 to an unconditional request"
                       : fetched.error;
    // The reader's own fault or this server's rule: no copy stands in for it; nor for nobody.
    if (result.outcome == ServiceOutcome::BadUrl || result.outcome == ServiceOutcome::Refused ||
        result.outcome == ServiceOutcome::Abandoned) {
      return result;
    }
  }
  // The publisher failed: a copy that is not too old beats no news.
  if (cached && now - cached->validated <= options_.stale_limit) {
    result.outcome = ServiceOutcome::Served;
    result.reply = cached->reply;
    result.cache = CacheUse::Stale;
  }
  return result;
}

}  // namespace lentix::server

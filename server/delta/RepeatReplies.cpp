/*
 * Keeps, per feed URL, the edition for the last reply tag met, and answers readers' repeat
 * requests from it. Answer returns a ready answer under the mutex, or else either leads a build
 * through Lead or waits on flight_done_ for a build that another call already has in flights_.
 * Lead releases the mutex while it decompresses and compresses, then installs the result, marks
 * the flight done and wakes every waiter. Remember and Prebuild fill the same cache without
 * answering. Install charges each feed's bytes to bytes_ and evicts from the back of order_ until
 * the total is within the budget.
 */
#include "server/delta/RepeatReplies.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "server/reply/Gzip.h"

namespace lentix::server {
namespace {

// However large the document, a build ends well within this; a backstop for those waiting.
constexpr auto kLongestBuild = std::chrono::minutes(1);
// How often a waiting reader is looked at: one that went frees its thread as soon.
constexpr auto kLookAgain = std::chrono::seconds(1);

}  // namespace

std::shared_ptr<const RepeatEdition> RepeatReplies::Current(const std::string& url,
                                                            const std::string& body_etag) {
  const auto it = feeds_.find(url);
  if (it == feeds_.end() || it->second.body_etag != body_etag) {
    return nullptr;
  }
  // Splicing the node to the front marks the feed most recently used; splice keeps the iterator
  // stored in in_order valid, so the map needs no update.
  order_.splice(order_.begin(), order_, it->second.in_order);
  return it->second.edition;
}

std::optional<RepeatAnswer> RepeatReplies::Built(const std::string& url,
                                                 const std::string& body_etag,
                                                 std::string_view held) {
  std::lock_guard lock(mutex_);
  const auto edition = Current(url, body_etag);
  return edition ? edition->For(held) : std::nullopt;
}

bool RepeatReplies::Knows(const std::string& url, const std::string& body_etag) {
  std::lock_guard lock(mutex_);
  return Current(url, body_etag) != nullptr;
}

RepeatFigures RepeatReplies::Figures() {
  std::lock_guard lock(mutex_);
  return {bytes_, budget_, feeds_.size(), builds_};
}

// The flight is registered before the lock is released, so that concurrent Answer calls for the
// same URL and tag find it and wait rather than start a second build.
std::shared_ptr<RepeatReplies::Flight> RepeatReplies::Lead(std::unique_lock<std::mutex>& lock,
                                                           const std::string& url,
                                                           const std::string& body_etag,
                                                           std::string_view gzip) {
  auto flight = std::make_shared<Flight>();
  flights_.emplace(Key{url, body_etag}, flight);
  std::shared_ptr<const RepeatEdition> edition = Current(url, body_etag);
  // A previous edition is needed only when a new edition must be read from the gzip; an edition
  // kept by Remember only lacks its replies.
  const std::shared_ptr<const RepeatEdition> previous = edition ? nullptr : Newest(url);
  lock.unlock();
  std::string error;
  try {
    if (!edition) {
      edition = Read(gzip, previous.get());
    }
    if (!edition->HasReplies()) {
      edition = edition->WithReplies();
      flight->built = true;
    }
  } catch (const std::exception& e) {
    edition.reset();
    error = e.what();
  }
  lock.lock();
  // An edition that took over its replies from the previous one already has them, so it counts as
  // no build.
  builds_ += flight->built ? 1 : 0;
  if (edition) {
    Install(url, body_etag, edition);
  }
  flight->edition = std::move(edition);
  flight->error = std::move(error);
  flight->done = true;
  // Waiters hold their own shared_ptr to the flight, so the entry can go now; later calls find the
  // installed edition through Current instead.
  flights_.erase({url, body_etag});
  flight_done_.notify_all();
  return flight;
}

RepeatResult RepeatReplies::ResultOf(const Flight& flight, std::string_view held) {
  if (!flight.edition) {
    return {RepeatFailure::Unreadable, {}, flight.error};
  }
  // Lead always leaves a flight's edition with its replies built, so For yields a value here.
  return {RepeatFailure::None, *flight.edition->For(held), {}};
}

std::shared_ptr<const RepeatEdition> RepeatReplies::Newest(const std::string& url) const {
  const auto it = feeds_.find(url);
  return it == feeds_.end() ? nullptr : it->second.edition;
}

std::shared_ptr<const RepeatEdition> RepeatReplies::Read(std::string_view gzip,
                                                         const RepeatEdition* previous) {
  std::string document;
  try {
    document = GzipDecompress(gzip);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the reply's document cannot be read: ") + e.what());
  }
  return std::make_shared<const RepeatEdition>(document, previous);
}

// For example, a 30-byte URL, a 10-byte tag and an edition of 1000 bytes are charged 256 + 60 + 10
// + 1000 = 1326 bytes. An edition that alone passes the budget is evicted at once.
void RepeatReplies::Install(const std::string& url, const std::string& body_etag,
                            std::shared_ptr<const RepeatEdition> edition) {
  auto it = feeds_.find(url);
  if (it == feeds_.end()) {
    order_.push_front(url);
    it = feeds_.emplace(url, Feed{}).first;
    it->second.in_order = order_.begin();
  } else {
    // The old charge comes off first, so a replaced edition is not counted twice.
    bytes_ -= it->second.bytes;
    order_.splice(order_.begin(), order_, it->second.in_order);
  }
  Feed& feed = it->second;
  feed.body_etag = body_etag;
  // The URL is held twice: the map's key and the order's entry.
  feed.bytes = kFeedOverhead + 2 * url.size() + body_etag.size() + edition->Bytes();
  feed.edition = std::move(edition);
  bytes_ += feed.bytes;
  while (bytes_ > budget_ && !order_.empty()) {
    Forget(feeds_.find(order_.back()));
  }
}

void RepeatReplies::Forget(std::unordered_map<std::string, Feed>::iterator feed) {
  bytes_ -= feed->second.bytes;
  order_.erase(feed->second.in_order);
  feeds_.erase(feed);
}

// The quick path first: For returns nothing while the current edition still lacks its replies.
RepeatResult RepeatReplies::Answer(const std::string& url, const std::string& body_etag,
                                   std::string_view gzip, std::string_view held,
                                   const std::function<bool()>& left) {
  std::unique_lock lock(mutex_);
  if (const auto edition = Current(url, body_etag)) {
    if (std::optional<RepeatAnswer> answer = edition->For(held)) {
      return {RepeatFailure::None, *std::move(answer), {}};
    }
  }
  const auto it = flights_.find({url, body_etag});
  if (it == flights_.end()) {
    const std::shared_ptr<Flight> flight = Lead(lock, url, body_etag, gzip);
    RepeatResult result = ResultOf(*flight, held);
    result.built = flight->built;
    return result;
  }
  // Held here: the build takes it out of flights_ when done.
  const std::shared_ptr<Flight> flight = it->second;
  // Past max_waiters_ readers on one flight, further readers get Busy at once rather than holding
  // a thread.
  if (flight->waiters >= max_waiters_) {
    return {
        RepeatFailure::Busy, {}, "too many readers wait for this feed's reply, try again later"};
  }
  ++flight->waiters;
  const auto deadline = std::chrono::steady_clock::now() + kLongestBuild;
  bool gone = false;
  // done is tested first, so a finished build wins over a reader who has left. The wait wakes at
  // least every kLookAgain to call left() again, and it stops at the one-minute deadline.
  while (!flight->done && !(gone = left && left()) && std::chrono::steady_clock::now() < deadline) {
    flight_done_.wait_until(lock,
                            std::min(deadline, std::chrono::steady_clock::now() + kLookAgain));
  }
  // wait_until has retaken the lock, so the count changes under the mutex.
  --flight->waiters;
  if (gone) {
    return {RepeatFailure::Left, {}, "the reader left"};
  }
  if (!flight->done) {
    return {RepeatFailure::Busy, {}, "the feed's reply takes too long to build, try again later"};
  }
  return ResultOf(*flight, held);
}

// Short-circuiting makes Lead run only for a known edition without replies and with no build under
// way; Lead then only calls WithReplies.
bool RepeatReplies::Prebuild(const std::string& url, const std::string& body_etag,
                             std::string_view gzip) {
  std::unique_lock lock(mutex_);
  const auto edition = Current(url, body_etag);
  return edition && !edition->HasReplies() && !flights_.contains({url, body_etag}) &&
         Lead(lock, url, body_etag, gzip)->built;
}

// The gzip is read without the lock. If another call installs this URL meanwhile, Install replaces
// whatever entry the URL has by then.
std::string RepeatReplies::Remember(const std::string& url, const std::string& body_etag,
                                    std::string_view gzip) {
  std::unique_lock lock(mutex_);
  if (Current(url, body_etag)) {
    return {};
  }
  const std::shared_ptr<const RepeatEdition> previous = Newest(url);
  lock.unlock();
  std::shared_ptr<const RepeatEdition> edition;
  try {
    edition = Read(gzip, previous.get());
  } catch (const std::exception& e) {
    return e.what();
  }
  lock.lock();
  Install(url, body_etag, std::move(edition));
  return {};
}

}  // namespace lentix::server

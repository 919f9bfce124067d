#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "server/delta/RepeatEdition.h"

namespace lentix::server {

// Why a repeat answer could not be given.
enum class RepeatFailure {
  None,
  Unreadable,  // the reply's payload is no gzip document
  Busy,        // too many readers wait for the build, or it takes past any limit
  Left,        // the reader went while waiting
};

struct RepeatResult {
  RepeatFailure failure = RepeatFailure::None;
  RepeatAnswer answer;  // when failure is None
  std::string error;    // the cause, otherwise
  bool built = false;   // this call compressed the answers
};

struct RepeatFigures {
  size_t bytes = 0;  // everything held, as counted against the budget
  size_t budget = 0;
  size_t feeds = 0;
  uint64_t builds = 0;  // versions whose answers were compressed
};

// The answers to readers that say which copy of a feed they hold (docs/protocol.md): nothing when
// the copy is current, a zstd delta against it when it is one of the last few versions served,
// otherwise the full document in zstd with the shared dictionary. A feed's answers are all built
// at once, when a version of it is first met, in one build however many readers ask meanwhile.
// Everything held counts against one byte budget: keys, entries, copies, full replies and deltas,
// with kFeedOverhead per feed and RepeatEdition::kCopyOverhead per copy for the containers; the
// least recently used feeds go first, none exempt. Thread-safe.
class RepeatReplies {
 public:
  // What a feed costs beyond its key, tag and edition: map and list nodes, the entry.
  static constexpr size_t kFeedOverhead = 256;

  explicit RepeatReplies(size_t budget_bytes = size_t{32} << 20, size_t max_waiters = 16)
      : budget_(budget_bytes), max_waiters_(max_waiters) {}

  // The answer for the feed's reply `body_etag` when it needs no build: quick, compresses
  // nothing.
  std::optional<RepeatAnswer> Built(const std::string& url, const std::string& body_etag,
                                    std::string_view held);
  // The answer, built from `gzip` (the reply tagged `body_etag`) unless built already: every
  // answer for that version at once. Waits for the build another request has under way. `left`,
  // when set, says whether the reader has gone.
  RepeatResult Answer(const std::string& url, const std::string& body_etag, std::string_view gzip,
                      std::string_view held, const std::function<bool()>& left = {});
  // Keeps the copy of a reply served plainly, so that its reader's next request can be answered
  // with a delta; reads the gzip but compresses nothing. The cause when the payload cannot be
  // read, else empty.
  std::string Remember(const std::string& url, const std::string& body_etag, std::string_view gzip);
  // Builds every answer for the reply when it is the feed's newest kept and not yet built or
  // being built: readers who name an older copy then find their delta waiting.
  // True when it built them.
  bool Prebuild(const std::string& url, const std::string& body_etag, std::string_view gzip);
  bool Knows(const std::string& url, const std::string& body_etag);
  RepeatFigures Figures();

 private:
  struct Feed {
    std::string body_etag;
    std::shared_ptr<const RepeatEdition> edition;
    std::list<std::string>::iterator in_order;
    size_t bytes = 0;
  };
  using Key = std::pair<std::string, std::string>;  // feed URL, reply tag
  // A build under way, and how many wait for it.
  struct Flight {
    bool done = false;
    bool built = false;  // the answers were compressed, not taken over
    size_t waiters = 0;
    std::shared_ptr<const RepeatEdition> edition;  // when done and readable
    std::string error;                             // when done and not
  };

  // With the lock held: the feed's edition for that reply, marked as used; null when none.
  std::shared_ptr<const RepeatEdition> Current(const std::string& url,
                                               const std::string& body_etag);
  // Starts a build and runs it, with the lock held on entry, released meanwhile; done on return.
  std::shared_ptr<Flight> Lead(std::unique_lock<std::mutex>& lock, const std::string& url,
                               const std::string& body_etag, std::string_view gzip);
  static RepeatResult ResultOf(const Flight& flight, std::string_view held);
  // With the lock held: the feed's edition, whatever reply it is for; null when none.
  std::shared_ptr<const RepeatEdition> Newest(const std::string& url) const;
  // The copies of the reply's document beside `previous`'s; throws naming the cause when the
  // payload cannot be read.
  static std::shared_ptr<const RepeatEdition> Read(std::string_view gzip,
                                                   const RepeatEdition* previous);
  // With the lock held: stores the edition and keeps the budget.
  void Install(const std::string& url, const std::string& body_etag,
               std::shared_ptr<const RepeatEdition> edition);
  void Forget(std::unordered_map<std::string, Feed>::iterator feed);

  std::mutex mutex_;
  std::condition_variable flight_done_;
  const size_t budget_;
  const size_t max_waiters_;
  size_t bytes_ = 0;
  uint64_t builds_ = 0;
  std::unordered_map<std::string, Feed> feeds_;
  std::list<std::string> order_;  // feed URLs, most recently used first
  std::map<Key, std::shared_ptr<Flight>> flights_;
};

}  // namespace lentix::server

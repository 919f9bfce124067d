#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace lentix::server {

// The answers to readers that say which copy of a feed they hold (docs/protocol.md): nothing when
// the copy is current, a zstd delta against it when this server served it lately, otherwise the
// full document in zstd with the shared dictionary. Keeps, per feed, the copy forms of the last
// few documents served, within a byte budget over all feeds. Thread-safe.
class RepeatReplies {
 public:
  static constexpr size_t kVersionsPerFeed = 4;
  static constexpr size_t kDeltasKept = 64;

  explicit RepeatReplies(size_t budget_bytes = size_t{32} << 20) : budget_(budget_bytes) {}

  // Notes the gzip reply served for the feed; gunzips it only when its tag is new.
  void Remember(const std::string& url, const std::string& body_etag, std::string_view gzip);
  // The body for a reader holding the copy tagged `held` (empty: it holds none).
  std::string Answer(const std::string& url, const std::string& body_etag, std::string_view gzip,
                     std::string_view held);

 private:
  struct Version {
    std::string tag;  // empty when the document has no copy form to match
    std::shared_ptr<const std::string> copy;
  };
  struct Feed {
    std::string last_etag;
    std::list<Version> versions;              // newest first
    std::shared_ptr<const std::string> full;  // zstd of the newest, built on first use
    uint64_t used = 0;
  };

  // With the lock held: the feed's entry brought up to the reply, and the budget kept.
  Feed& Update(const std::string& url, const std::string& body_etag, std::string_view gzip);
  void KeepBudget(const std::string& keep);

  std::mutex mutex_;
  size_t budget_;
  size_t bytes_ = 0;
  uint64_t clock_ = 0;
  std::unordered_map<std::string, Feed> feeds_;
  // Deltas by (feed, from tag, to tag), oldest first out.
  std::map<std::tuple<std::string, std::string, std::string>, std::string> deltas_;
  std::list<std::tuple<std::string, std::string, std::string>> delta_order_;
};

// The bytes a reader's copy holds for a gzip reply's document, when they are the document plus
// one LF (no CR, no quote references the reader rewrites); empty otherwise.
std::string CopyForm(std::string_view document);

}  // namespace lentix::server

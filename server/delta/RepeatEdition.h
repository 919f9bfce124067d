#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lentix::server {

// One copy of a feed that a reader may hold.
struct KeptCopy {
  std::string tag;  // CopyTag of the copy; empty when no reader's copy can match it
  std::shared_ptr<const std::string> copy;
  // What a reader holding this older copy gets: a delta to the newest copy; null where the full
  // reply goes instead (no tag, a window past kMaxWindow, or no smaller than the full reply).
  std::shared_ptr<const std::string> delta;
};

enum class RepeatKind { Unchanged, Full, Delta };

struct RepeatAnswer {
  RepeatKind kind = RepeatKind::Full;
  std::shared_ptr<const std::string> body;  // null when Unchanged
};

// One version of a feed as readers may hold it: its copy and the few older copies kept, and once
// built, every answer for it: the full reply of the newest copy and a delta from each older copy.
// No two copies share a tag, so a tag names exactly one copy's bytes. Immutable.
class RepeatEdition {
 public:
  static constexpr size_t kCopiesPerFeed = 4;
  // The reader's limit on a delta's window, which holds its copy and the new one.
  static constexpr size_t kMaxWindow = size_t{1} << 24;
  // What a kept copy costs beyond its bytes: the vector slot, string and shared_ptr headers.
  static constexpr size_t kCopyOverhead = 192;

  // The copies for `document` (a gzip reply's document) and those of `previous` (null: none)
  // still worth a delta; nothing compressed. When the document's copy is the newest of
  // `previous` byte for byte, its answers are taken over.
  RepeatEdition(std::string_view document, const RepeatEdition* previous);

  // This edition with every answer built: the costly part.
  std::shared_ptr<const RepeatEdition> WithReplies() const;
  bool HasReplies() const { return full_ != nullptr; }

  // The answer to a reader holding the copy tagged `held` (empty or unknown: the full reply);
  // nothing when it needs the answers built first.
  std::optional<RepeatAnswer> For(std::string_view held) const;
  const std::vector<KeptCopy>& Copies() const { return copies_; }
  // The bytes held: copies, tags, replies, and kCopyOverhead per copy.
  size_t Bytes() const;

 private:
  std::vector<KeptCopy> copies_;  // newest first
  std::shared_ptr<const std::string> full_;
};

// The bytes a reader's copy holds for a gzip reply's document, when they are the document plus
// one LF (no CR, no quote references the reader rewrites); empty otherwise.
std::string CopyForm(std::string_view document);

}  // namespace lentix::server

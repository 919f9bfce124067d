#include "server/delta/RepeatEdition.h"

#include "codec/ReplyCodec.h"

namespace lentix::server {
namespace {

// A delta of one new item costs about a tenth more bytes at this level than at the full reply's
// 19, and a tenth of its CPU (bench/server/RESULTS.md).
constexpr int kDeltaLevel = 12;

std::shared_ptr<const std::string> DeltaOrNone(const std::string& newest, const std::string& older,
                                               size_t full_size) {
  if (older.size() + newest.size() > RepeatEdition::kMaxWindow) {
    return nullptr;
  }
  auto delta = std::make_shared<const std::string>(CompressDelta(newest, older, kDeltaLevel));
  return delta->size() < full_size ? delta : nullptr;
}

}  // namespace

std::string CopyForm(std::string_view document) {
  if (document.find('\r') != std::string_view::npos) {
    return {};
  }
  for (const std::string_view reference : {"&#x91;", "&#x92;", "&#x93;", "&#x94;"}) {
    if (document.find(reference) != std::string_view::npos) {
      return {};
    }
  }
  std::string copy(document);
  copy += '\n';
  return copy;
}

RepeatEdition::RepeatEdition(std::string_view document, const RepeatEdition* previous) {
  KeptCopy newest;
  std::string copy = CopyForm(document);
  if (copy.empty()) {
    newest.copy = std::make_shared<const std::string>(document);
  } else {
    newest.tag = CopyTag(copy);
    newest.copy = std::make_shared<const std::string>(std::move(copy));
  }
  if (previous != nullptr && !newest.tag.empty() && previous->copies_.front().tag == newest.tag &&
      *previous->copies_.front().copy == *newest.copy) {
    *this = *previous;  // the same document, compressed anew
    return;
  }
  copies_.push_back(std::move(newest));
  if (previous == nullptr || copies_.front().tag.empty()) {
    return;  // no reader's copy can be built on
  }
  for (const KeptCopy& older : previous->copies_) {
    if (copies_.size() == kCopiesPerFeed) {
      break;
    }
    // An older copy of the same tag is the same bytes or a collision: either way it goes.
    if (!older.tag.empty() && older.tag != copies_.front().tag) {
      copies_.push_back({older.tag, older.copy, nullptr});
    }
  }
}

std::shared_ptr<const RepeatEdition> RepeatEdition::WithReplies() const {
  auto built = std::make_shared<RepeatEdition>(*this);
  const std::string& newest = *copies_.front().copy;
  built->full_ = std::make_shared<const std::string>(CompressFull(newest));
  for (size_t i = 1; i < built->copies_.size(); ++i) {
    KeptCopy& older = built->copies_[i];
    older.delta = DeltaOrNone(newest, *older.copy, built->full_->size());
  }
  return built;
}

std::optional<RepeatAnswer> RepeatEdition::For(std::string_view held) const {
  if (!held.empty() && copies_.front().tag == held) {
    return RepeatAnswer{RepeatKind::Unchanged, nullptr};
  }
  if (!full_) {
    return std::nullopt;
  }
  for (size_t i = 1; i < copies_.size() && !held.empty(); ++i) {
    if (copies_[i].tag == held && copies_[i].delta) {
      return RepeatAnswer{RepeatKind::Delta, copies_[i].delta};
    }
  }
  return RepeatAnswer{RepeatKind::Full, full_};
}

size_t RepeatEdition::Bytes() const {
  size_t bytes = full_ ? full_->size() : 0;
  for (const KeptCopy& kept : copies_) {
    bytes +=
        kCopyOverhead + kept.tag.size() + kept.copy->size() + (kept.delta ? kept.delta->size() : 0);
  }
  return bytes;
}

}  // namespace lentix::server

#include "server/delta/RepeatReplies.h"

#include "codec/ReplyCodec.h"
#include "server/reply/Gzip.h"

namespace lentix::server {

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

RepeatReplies::Feed& RepeatReplies::Update(const std::string& url, const std::string& body_etag,
                                           std::string_view gzip) {
  Feed& feed = feeds_[url];
  feed.used = ++clock_;
  if (feed.last_etag == body_etag) {
    return feed;
  }
  feed.last_etag = body_etag;
  const std::string document = GzipDecompress(gzip);
  std::string copy = CopyForm(document);
  Version version;
  if (copy.empty()) {
    version.copy = std::make_shared<const std::string>(document);
  } else {
    version.tag = CopyTag(copy);
    version.copy = std::make_shared<const std::string>(std::move(copy));
  }
  if (!feed.versions.empty() && !version.tag.empty() && feed.versions.front().tag == version.tag) {
    return feed;  // the same document compressed anew
  }
  bytes_ += version.copy->size();
  feed.versions.push_front(std::move(version));
  feed.full.reset();
  while (feed.versions.size() > kVersionsPerFeed) {
    bytes_ -= feed.versions.back().copy->size();
    feed.versions.pop_back();
  }
  KeepBudget(url);
  return feed;
}

void RepeatReplies::KeepBudget(const std::string& keep) {
  while (bytes_ > budget_ && feeds_.size() > 1) {
    auto oldest = feeds_.end();
    for (auto it = feeds_.begin(); it != feeds_.end(); ++it) {
      if (it->first != keep && (oldest == feeds_.end() || it->second.used < oldest->second.used)) {
        oldest = it;
      }
    }
    for (const Version& version : oldest->second.versions) {
      bytes_ -= version.copy->size();
    }
    feeds_.erase(oldest);
  }
}

void RepeatReplies::Remember(const std::string& url, const std::string& body_etag,
                             std::string_view gzip) {
  std::lock_guard lock(mutex_);
  Update(url, body_etag, gzip);
}

std::string RepeatReplies::Answer(const std::string& url, const std::string& body_etag,
                                  std::string_view gzip, std::string_view held) {
  std::unique_lock lock(mutex_);
  Feed& feed = Update(url, body_etag, gzip);
  const Version current = feed.versions.front();
  if (!current.tag.empty() && current.tag == held) {
    return {};
  }
  std::shared_ptr<const std::string> base;
  if (!held.empty() && !current.tag.empty()) {
    for (const Version& version : feed.versions) {
      if (version.tag == held) {
        base = version.copy;
      }
    }
  }
  std::shared_ptr<const std::string> full = feed.full;
  auto key = std::make_tuple(url, std::string(held), current.tag);
  if (base) {
    if (auto it = deltas_.find(key); it != deltas_.end()) {
      return it->second;
    }
  } else if (full) {
    return *full;
  }
  // Compressing takes long: other feeds go on meanwhile.
  lock.unlock();
  if (!full) {
    full = std::make_shared<const std::string>(CompressFull(*current.copy));
  }
  std::string delta = base ? CompressDelta(*current.copy, *base) : std::string();
  lock.lock();
  if (auto it = feeds_.find(url);
      it != feeds_.end() && it->second.versions.front().copy == current.copy) {
    it->second.full = full;
  }
  if (!base || delta.size() >= full->size()) {
    return *full;
  }
  if (deltas_.emplace(key, delta).second) {
    delta_order_.push_back(std::move(key));
    if (delta_order_.size() > kDeltasKept) {
      deltas_.erase(delta_order_.front());
      delta_order_.pop_front();
    }
  }
  return delta;
}

}  // namespace lentix::server

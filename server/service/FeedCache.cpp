/*
 * Keeps finished replies by feed URL within a byte budget, evicting the least recently used. Each
 * slot in slots_ holds the entry, the bytes counted for it and its node in recency_; bytes_ is
 * always the sum of those counts. Find moves the URL to the front of recency_, Store replaces any
 * old entry and evicts from the back until the new one fits, and ReplaceReply swaps in a smaller
 * reply and recounts its bytes.
 */
#include "server/service/FeedCache.h"

namespace lentix::server {

namespace {

// Room beyond the bytes that is worth giving back.
bool Spare(const std::string& text) {
  constexpr size_t kSlack = 32;
  return text.capacity() > text.size() + kSlack;
}

}  // namespace

std::shared_ptr<const Reply> AtItsSize(std::shared_ptr<const Reply> reply) {
  if (!Spare(reply->gzip) && !Spare(reply->channel_title) && !Spare(reply->body_etag)) {
    return reply;
  }
  Reply exact = *reply;  // copies hold just their bytes
  return std::make_shared<const Reply>(std::move(exact));
}

size_t FeedCache::SizeOf(const std::string& url, const CacheEntry& entry) {
  // The entry's map and list nodes, the shared reply's control block and the allocator's headers.
  constexpr size_t kBookkeeping = 256;
  const Reply& reply = *entry.reply;
  // The URL counts twice: the map key and the recency list each hold a copy.
  return reply.gzip.capacity() + reply.channel_title.capacity() + reply.body_etag.capacity() +
         2 * url.capacity() + entry.etag.capacity() + entry.last_modified.capacity() + kBookkeeping;
}

const CacheEntry* FeedCache::Find(const std::string& url) {
  auto it = slots_.find(url);
  if (it == slots_.end()) {
    return nullptr;
  }
  // splice moves the node to the front without invalidating the iterator stored in the slot.
  recency_.splice(recency_.begin(), recency_, it->second.recency);
  return &it->second.entry;
}

void FeedCache::Erase(const std::string& url) {
  auto it = slots_.find(url);
  if (it == slots_.end()) {
    return;
  }
  bytes_ -= it->second.bytes;
  recency_.erase(it->second.recency);
  slots_.erase(it);
}

void FeedCache::Store(const std::string& url, CacheEntry entry) {
  Erase(url);
  entry.reply = AtItsSize(std::move(entry.reply));
  const size_t bytes = SizeOf(url, entry);
  // Checked before evicting, so an entry that can never fit does not empty the cache for nothing.
  if (bytes > max_bytes_) {
    return;
  }
  while (bytes_ + bytes > max_bytes_) {
    // Ends: bytes is at most max_bytes_, so at worst the list empties and bytes_ is 0.
    Erase(recency_.back());
  }
  recency_.push_front(url);
  slots_.emplace(url, Slot{std::move(entry), bytes, recency_.begin()});
  bytes_ += bytes;
}

const CacheEntry* FeedCache::MarkValidated(const std::string& url, Clock::time_point when) {
  auto it = slots_.find(url);
  if (it == slots_.end()) {
    return nullptr;
  }
  it->second.entry.validated = when;
  return &it->second.entry;
}

void FeedCache::MarkRecompressionQueued(const std::string& url) {
  auto it = slots_.find(url);
  if (it != slots_.end()) {
    it->second.entry.recompression_queued = true;
  }
}

void FeedCache::ReplaceReply(const std::string& url, const Reply* old,
                             std::shared_ptr<const Reply> smaller) {
  auto it = slots_.find(url);
  // Compared by address: if a Store has put another reply in since `old` was read, the smaller
  // copy of the old one is discarded.
  if (it == slots_.end() || it->second.entry.reply.get() != old) {
    return;
  }
  Slot& slot = it->second;
  bytes_ -= slot.bytes;
  slot.entry.reply = AtItsSize(std::move(smaller));
  slot.bytes = SizeOf(url, slot.entry);
  bytes_ += slot.bytes;
}

}  // namespace lentix::server

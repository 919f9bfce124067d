/*
 * Runs one worker thread that takes queued replies in arrival order, recompresses their gzip
 * bodies with zopfli, passes each strictly smaller result to done_, and then calls turn_taken_.
 * Enqueue and the worker share the deque and stop_ under mutex_, and wake_ signals new work or
 * shutdown. Jobs hold weak pointers, so a reply dropped in the meantime costs nothing. The
 * destructor sets stop_, wakes the worker and joins it, leaving queued jobs undone.
 */
#include "server/service/Recompressor.h"

#include <pthread.h>
#include <sched.h>

#include <cstring>
#include <iostream>

#include "server/reply/CacheHeaders.h"
#include "server/reply/Gzip.h"

namespace lentix::server {

Recompressor::Recompressor(Done done, TurnTaken turn_taken, size_t max_waiting)
    : done_(std::move(done)),
      turn_taken_(std::move(turn_taken)),
      max_waiting_(max_waiting),
      worker_([this] { Run(); }) {}

Recompressor::~Recompressor() {
  {
    // Set under the lock so that the worker cannot check its predicate, miss the change and then
    // sleep through the notify.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

bool Recompressor::Enqueue(const std::string& url, const std::shared_ptr<const Reply>& reply) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= max_waiting_) {
      return false;
    }
    waiting_.push_back({url, reply});
  }
  wake_.notify_one();
  return true;
}

void Recompressor::Run() {
  // Readers waiting for replies always go first.
  const sched_param idle{};
  if (const int error = pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle)) {
    std::cerr << "lentix-server: recompressing at normal priority: " << std::strerror(error)
              << '\n';
  }
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
      if (stop_) {
        return;
      }
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
    // Runs outside the lock, so Enqueue is never held up by a long compression.
    try {
      Recompress(job);
    } catch (const std::exception& e) {
      std::cerr << "lentix-server: recompressing the reply for " << job.url << ": " << e.what()
                << '\n';
    }
    if (turn_taken_) {
      turn_taken_(job.url);
    }
  }
}

void Recompressor::Recompress(const Job& job) {
  const std::shared_ptr<const Reply> reply = job.reply.lock();
  if (!reply) {
    return;
  }
  std::optional<std::string> body = ZopfliGzip(GzipDecompress(reply->gzip), stop_);
  // An equal size counts as no gain, and nothing is handed over.
  if (!body || body->size() >= reply->gzip.size()) {
    return;
  }
  auto smaller = std::make_shared<Reply>(*reply);
  smaller->gzip = std::move(*body);
  smaller->body_etag = BodyEtag(smaller->gzip);
  done_(job.url, reply, std::move(smaller));
}

}  // namespace lentix::server

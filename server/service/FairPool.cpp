/*
 * Runs jobs on a fixed set of worker threads, fairly across clients. Submit appends a job to its
 * client's queue and puts the client in turns_; each worker takes the client at the front, starts
 * one of its jobs and, if the client may start another, sends it to the back of turns_. A
 * timekeeper thread drops jobs whose deadline passes while they wait, and Stop drops every waiting
 * job and joins all threads. All queues, counts and turns_ are shared under mutex_; the jobs' run
 * and drop are always called with it released.
 */
#include "server/service/FairPool.h"

#include <algorithm>

#include "server/service/NoThrow.h"

namespace lentix::server {

FairPool::FairPool(FairPoolLimits limits, std::function<Clock::time_point()> clock)
    : limits_(limits), clock_(std::move(clock)) {
  // At least one worker even when the limits ask for none, or no job would ever start.
  const unsigned threads = std::max(1u, limits_.threads);
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    threads_.emplace_back([this] { Work(); });
  }
  timekeeper_ = std::thread([this] { DropExpired(); });
}

FairPool::~FairPool() { Stop(); }

void FairPool::Drop(Waiting& waiting, const std::string& reason) {
  NoThrow("dropping a queued request", 0, [&] {
    waiting.job.drop(reason);
    return 0;
  });
}

void FairPool::MaybeTakeTurn(const std::string& client, ClientQueue& queue) {
  // in_turn keeps a client in turns_ at most once, so each turn starts one job and a client with
  // many jobs cannot crowd the others out.
  if (!queue.in_turn && !queue.waiting.empty() &&
      queue.running < std::max(1u, limits_.running_per_client)) {
    queue.in_turn = true;
    turns_.push_back(client);
    work_.notify_one();
  }
}

bool FairPool::Submit(const std::string& client, Job job) {
  std::lock_guard lock(mutex_);
  ClientQueue& queue = clients_[client];
  // Running and waiting jobs counted together: how soon a thread picks one up must not matter.
  const size_t most = size_t{std::max(1u, limits_.running_per_client)} + limits_.queued_per_client;
  if (stopping_ || queue.running + queue.waiting.size() >= most) {
    // clients_[client] may just have created this entry; a refused client with nothing running or
    // waiting leaves none behind.
    if (queue.waiting.empty() && queue.running == 0) {
      clients_.erase(client);
    }
    return false;
  }
  queue.waiting.push_back({std::move(job), clock_() + limits_.queue_wait});
  MaybeTakeTurn(client, queue);
  changed_.notify_one();
  return true;
}

void FairPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
    if (turns_.empty()) {
      return;  // stopping, nothing left to start
    }
    const std::string client = std::move(turns_.front());
    turns_.pop_front();
    ClientQueue& queue = clients_[client];
    queue.in_turn = false;
    if (queue.waiting.empty()) {
      continue;
    }
    Waiting waiting = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    ++queue.running;
    MaybeTakeTurn(client, queue);  // its next job goes to the back of the line
    // The job runs unlocked so other workers, Submit and the timekeeper go on meanwhile.
    lock.unlock();
    const bool left = NoThrow("checking a client", false, [&] { return waiting.job.left(); });
    if (left) {
      Drop(waiting, "the client left");
    } else {
      NoThrow("running a request", 0, [&] {
        waiting.job.run(waiting.job.left);
        return 0;
      });
    }
    lock.lock();
    ClientQueue& same = clients_[client];  // the map may have changed meanwhile
    --same.running;
    // Kept while anything runs, waits or stands in turns_; otherwise, with running now one lower,
    // a waiting job may get its turn.
    if (same.running == 0 && same.waiting.empty() && !same.in_turn) {
      clients_.erase(client);
    } else {
      MaybeTakeTurn(client, same);
    }
  }
}

void FairPool::DropExpired() {
  // The clock may be a test's, moved by hand: look again at least once a second.
  constexpr auto kLongestNap = std::chrono::seconds(1);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const Clock::time_point now = clock_();
    std::vector<Waiting> expired;
    // The timekeeper sleeps at most until the earliest deadline still waiting, or one second.
    Clock::time_point next = now + kLongestNap;
    for (auto it = clients_.begin(); it != clients_.end();) {
      ClientQueue& queue = it->second;
      while (!queue.waiting.empty() && queue.waiting.front().deadline <= now) {
        expired.push_back(std::move(queue.waiting.front()));
        queue.waiting.pop_front();
      }
      if (!queue.waiting.empty()) {
        next = std::min(next, queue.waiting.front().deadline);
      }
      it = queue.waiting.empty() && queue.running == 0 && !queue.in_turn ? clients_.erase(it)
                                                                         : std::next(it);
    }
    if (!expired.empty()) {
      // Drop callbacks run unlocked; continue then reads the clock again before sleeping.
      lock.unlock();
      for (Waiting& waiting : expired) {
        Drop(waiting, "the server is busy: no thread was free in time, try again later");
      }
      lock.lock();
      continue;
    }
    // Submit and Stop wake it through changed_, so a new job's deadline or stopping_ is seen at
    // once.
    changed_.wait_for(lock, next - now);
  }
}

void FairPool::Stop() {
  std::vector<Waiting> dropped;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    stopping_ = true;
    // With turns_ empty, each worker returns as soon as it wakes, after its current job; no
    // waiting job is started.
    turns_.clear();
    for (auto& [client, queue] : clients_) {
      for (Waiting& waiting : queue.waiting) {
        dropped.push_back(std::move(waiting));
      }
      queue.waiting.clear();
      queue.in_turn = false;
    }
  }
  work_.notify_all();
  changed_.notify_all();
  // The lock is released first, so the drop callbacks run without it.
  for (Waiting& waiting : dropped) {
    Drop(waiting, "the server is stopping");
  }
  for (std::thread& thread : threads_) {
    thread.join();
  }
  timekeeper_.join();
}

}  // namespace lentix::server

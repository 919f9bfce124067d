/*
 * Formats one line per request and batches the lines for stderr. Write appends under the mutex: a
 * batch reaching 32 KiB is written at once, and a batch's first line wakes the writer thread. The
 * writer waits for pending lines, then waits `delay_` more unless ending, then writes what has
 * gathered. The destructor stops the writer, joins it and flushes anything left.
 */
#include "server/http/RequestLog.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>

#include "server/service/LogText.h"

namespace lentix::server {

namespace {

// "YYYY-MM-DDTHH:MM:SSZ"; each thread formats a second once.
std::string_view UtcTime(std::chrono::system_clock::time_point when) {
  // Starts at -1 so that the first call on each thread formats.
  thread_local std::time_t formatted_second = -1;
  thread_local char text[32];
  thread_local size_t size = 0;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  if (seconds != formatted_second) {
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // strftime returns 0 when the text does not fit; 32 bytes hold the 20 characters of a
    // four-digit year.
    size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    formatted_second = seconds;
  }
  return {text, size};
}

void AppendNumber(std::string& line, uint64_t value) {
  // 24 bytes hold the 20 digits of the largest uint64_t.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, end);
}

}  // namespace

std::string FormatLogLine(const RequestLogEntry& entry,
                          std::chrono::system_clock::time_point when) {
  std::string line;
  line.reserve(96 + entry.target.size());
  line += UtcTime(when);
  line += ' ';
  line += entry.method;
  line += ' ';
  line += PrintableText(entry.target);
  line += ' ';
  AppendNumber(line, entry.status);
  line += " in=";
  AppendNumber(line, entry.bytes_in);
  line += " out=";
  AppendNumber(line, entry.bytes_out);
  line += " cache=";
  line += entry.cache;
  // Milliseconds to one decimal, rounded.
  const auto tenths =
      static_cast<uint64_t>(std::max<int64_t>(0, (entry.duration.count() + 50) / 100));
  line += ' ';
  AppendNumber(line, tenths / 10);
  line += '.';
  line += static_cast<char>('0' + tenths % 10);
  line += "ms\n";
  return line;
}

RequestLog::RequestLog(std::chrono::milliseconds delay)
    : delay_(delay), writer_([this] { Run(); }) {}

RequestLog::~RequestLog() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  writer_.join();
  Flush();  // the writer may have ended before its first turn
}

void RequestLog::Write(const RequestLogEntry& entry) {
  // Large enough that a busy server writes a few times a second, small enough to stay in cache.
  constexpr size_t kBatchBytes = size_t{32} << 10;
  const std::string line = FormatLogLine(entry, std::chrono::system_clock::now());
  std::lock_guard lock(mutex_);
  const bool first = pending_.empty();
  pending_ += line;
  if (pending_.size() >= kBatchBytes) {
    WritePending();
  } else if (first) {
    wake_.notify_one();
  }
}

void RequestLog::Flush() {
  std::lock_guard lock(mutex_);
  WritePending();
}

void RequestLog::WritePending() {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
    // A write interrupted by a signal is retried.
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break;  // nowhere to log to: the lines are dropped, the requests are not
    }
    rest.remove_prefix(static_cast<size_t>(written));
  }
  pending_.clear();
}

void RequestLog::Run() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    // Sleeps until a line is pending, then gives the batch `delay_` to fill; an ending log cuts
    // that wait short.
    wake_.wait(lock, [this] { return ending_ || !pending_.empty(); });
    wake_.wait_for(lock, delay_, [this] { return ending_; });
    WritePending();
  }
}

}  // namespace lentix::server

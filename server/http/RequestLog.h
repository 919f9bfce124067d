#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace lentix::server {

struct RequestLogEntry {
  std::string method;
  std::string target;  // the feed URL for feed requests, else the request target
  unsigned status = 0;
  uint64_t bytes_in = 0;  // publisher bytes downloaded for this request
  uint64_t bytes_out = 0;
  std::string cache = "-";
  std::chrono::microseconds duration{0};
};

// One line: UTC time, method, target (control bytes shown as "?"), status, bytes in and out,
// cache use, duration in milliseconds.
std::string FormatLogLine(const RequestLogEntry& entry, std::chrono::system_clock::time_point when);

// The request lines, written to stderr in batches of whole lines: a write(2) for every request
// cost a cached reply a tenth of its time. A batch goes out once it is large, `delay` after its
// first line, on Flush and when the log ends, so lines are late by at most `delay`.
class RequestLog {
 public:
  explicit RequestLog(std::chrono::milliseconds delay = std::chrono::milliseconds(100));
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  void Write(const RequestLogEntry& entry);
  void Flush();

 private:
  void WritePending();  // with mutex_ held
  void Run();

  const std::chrono::milliseconds delay_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool ending_ = false;
  std::thread writer_;  // last: it uses the members above
};

}  // namespace lentix::server

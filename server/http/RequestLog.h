#pragma once
#include <chrono>
#include <cstdint>
#include <string>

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

// Writes the line to stderr in one piece, so lines of concurrent requests do not mix.
void WriteLogLine(const RequestLogEntry& entry);

}  // namespace lentix::server

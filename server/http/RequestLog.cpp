#include "server/http/RequestLog.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "server/service/LogText.h"

namespace lentix::server {

std::string FormatLogLine(const RequestLogEntry& entry,
                          std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &utc);
  char figures[160];
  std::snprintf(figures, sizeof figures, " %u in=%llu out=%llu cache=%s %.1fms\n", entry.status,
                static_cast<unsigned long long>(entry.bytes_in),
                static_cast<unsigned long long>(entry.bytes_out), entry.cache.c_str(),
                static_cast<double>(entry.duration.count()) / 1000.0);
  return std::string(time) + ' ' + entry.method + ' ' + PrintableText(entry.target) + figures;
}

void WriteLogLine(const RequestLogEntry& entry) {
  const std::string line = FormatLogLine(entry, std::chrono::system_clock::now());
  // One write(2) per line: stderr lines from concurrent requests stay whole.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace lentix::server

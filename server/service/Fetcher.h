#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "server/service/AddressPolicy.h"
#include "server/service/MemoryBudget.h"

namespace lentix::server {

struct FetchLimits {
  long connect_timeout_ms = 10'000;
  long total_timeout_ms = 30'000;
  size_t max_body_bytes = size_t{16} << 20;
  long max_redirects = 5;
  // How long work waits for its part of the memory budget before it gives up.
  std::chrono::milliseconds budget_wait = std::chrono::seconds(5);
};

struct FetchRequest {
  std::string url;
  // Validators of the copy we hold; the publisher may answer 304 when they still match.
  std::string etag;
  std::string last_modified;
};

enum class FetchStatus {
  Ok,
  NotModified,
  BadUrl,       // not an http(s) URL with a host
  Refused,      // destination not allowed by the address policy or scheme
  Unreachable,  // connection, timeout, protocol error, or an error status from the publisher
  TooLarge,     // body over the limit
  Cancelled,    // the server is stopping
  Abandoned,    // every reader left: nobody waits for the feed any more
  Busy,         // the memory budget had no room for the body
};

struct FetchResult {
  FetchStatus status = FetchStatus::Unreachable;
  std::string body;  // after transfer decoding
  std::string content_type;
  std::string etag;
  std::string last_modified;
  std::string error;  // why it failed, for the reply and the log
};

// The User-Agent the server sends to publishers.
extern const char* const kUserAgent;

// True when url is an absolute http or https URL with a host.
bool IsFetchableUrl(const std::string& url);

// Gives up within a second or so once `cancel` is set (Cancelled) or `abandoned` returns true
// (Abandoned), whether connecting, waiting for the publisher or reading; `abandoned` is asked
// about once a second while nothing arrives, and after every piece that does. The body's memory
// is taken from `share` before it grows.
FetchResult Fetch(const FetchRequest& request, const FetchLimits& limits,
                  const AddressPolicy& policy, const std::atomic<bool>& cancel,
                  const std::function<bool()>& abandoned, BudgetShare& share);

}  // namespace lentix::server

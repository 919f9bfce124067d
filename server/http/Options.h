#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "server/service/FairPool.h"
#include "server/service/FeedService.h"

namespace lentix::server {

struct ServerOptions {
  std::string listen_address = "127.0.0.1";
  unsigned short port = 8080;
  unsigned max_connections = 512;
  unsigned max_per_address = 32;  // 0: no limit (behind a proxy every reader has its address)
  // Seconds a connection may stay silent: while its request head arrives, and between requests.
  unsigned header_timeout = 5;
  unsigned idle_timeout = 15;
  // However slowly it trickles in: a request's head is due this long after the connection's start
  // (on a kept-alive connection, after the answer before), its body this long after the same
  // start. Zero: none.
  std::chrono::milliseconds head_deadline = std::chrono::seconds(15);
  std::chrono::milliseconds body_deadline = std::chrono::seconds(30);
  std::string serve_dir;  // published at /feeds/ when set
  // What the answers to readers naming their copy may hold (RepeatReplies): every byte counted.
  size_t repeat_bytes = size_t{32} << 20;
  // How long a stop waits for replies under way before it has fetches give up.
  std::chrono::milliseconds drain_timeout = std::chrono::seconds(4);
  ServiceOptions service;
  FairPoolLimits pool;
};

std::string UsageText();

// The options given on the command line; throws std::invalid_argument naming the faulty one.
// Nothing when --help was asked for.
std::optional<ServerOptions> ParseOptions(const std::vector<std::string>& args);

}  // namespace lentix::server

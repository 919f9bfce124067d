#include "server/http/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace lentix::server {
namespace {

template <typename T>
T Number(const std::string& option, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(option + ": not a number: " + text);
  }
  return value;
}

std::chrono::milliseconds Seconds(const std::string& option, const std::string& text) {
  const double seconds = Number<double>(option, text);
  if (!(seconds >= 0)) {
    throw std::invalid_argument(option + ": must not be negative: " + text);
  }
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// "ADDR:PORT", "[V6ADDR]:PORT" or ":PORT".
void ParseListen(const std::string& text, ServerOptions& options) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    throw std::invalid_argument("--listen: expected ADDR:PORT");
  }
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  options.listen_address = host.empty() ? "127.0.0.1" : host;
  options.port = Number<unsigned short>("--listen", text.substr(colon + 1));
}

}  // namespace

std::string UsageText() {
  return R"(Usage: lentix-server [options]
The Lentix compression server: fetches feeds for the reader and answers with small gzip documents.

  --listen ADDR:PORT        where to listen (default 127.0.0.1:8080; port 0 picks a free one)
  --cache-bytes N           memory for cached replies (default 67108864)
  --memory-budget N         memory shared by all fetches and conversions under way (default
                            536870912); each conversion takes its worker's whole address space
                            (--worker-memory). Work that finds no room waits up to 5 s, then is
                            answered 503 with Retry-After. The peak of the server and its workers
                            is about the two budgets above plus 100 MB
  --conversion-timeout SECONDS
                            CPU limit for converting one feed (default 10); past it, or past
                            three times it in wall time (on a busy machine a worker also waits
                            for a CPU), the conversion's worker is killed and the reader
                            answered 502
  --workers N               conversion worker processes (default 0: one per core); each converts
                            one feed at a time, shut in: no network, no files written
  --worker-memory BYTES     address space of one worker (default 201326592); a feed that needs
                            more is answered 502. Every conversion under way takes this much of
                            the memory budget
  --refresh SECONDS         age after which a cached feed is revalidated (default 600)
  --stale-limit SECONDS     how long a cached feed may stand in for a failing publisher
                            (default 86400)
  --connect-timeout SECONDS connection limit per publisher (default 10)
  --fetch-timeout SECONDS   limit for a whole fetch, redirects included (default 30)
  --max-body BYTES          largest feed accepted (default 16777216)
  --max-redirects N         redirects followed (default 5)
  --max-connections N       readers served at once (default 512)
  --threads N               threads that fetch and convert feeds (default 32); one address takes
                            at most a quarter of them and queues at most 32 requests, and a
                            request that waits 5 s for a thread is answered 503
  --max-per-address N       connections at once from one address (default 32; 0: no limit,
                            which a server behind a proxy needs: every reader then arrives from
                            one address, so the shares of threads, queue and memory per address
                            are lifted too)
  --header-timeout SECONDS  silence allowed while a request head arrives (default 5)
  --idle-timeout SECONDS    silence allowed between a reader's requests (default 15)
  --allow-private           allow loopback, private and other internal destinations
  --allow-address IP        allow this one internal address (repeatable)
  --serve-dir DIR           publish the files of DIR at /feeds/
  --drain-timeout SECONDS   on SIGTERM, SIGINT or SIGHUP, how long replies under way may take
                            before the fetches they wait for are given up and answered 503
                            (default 4); conversions under way finish within their time limit
SIGHUP stops the server like SIGTERM, answering every request under way: there is no
configuration file to read again, and the log goes to standard error.
  --no-slim                 send whole converted feeds, not only what the reader shows
  --no-zopfli               never compress replies again in the background (with zopfli)
  --help                    show this text
)";
}

std::optional<ServerOptions> ParseOptions(const std::vector<std::string>& args) {
  ServerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) {
        throw std::invalid_argument(arg + ": missing value");
      }
      return args[++i];
    };
    ServiceOptions& service = options.service;
    if (arg == "--help" || arg == "-h") {
      return std::nullopt;
    } else if (arg == "--listen") {
      ParseListen(value(), options);
    } else if (arg == "--cache-bytes") {
      service.cache_bytes = Number<size_t>(arg, value());
    } else if (arg == "--memory-budget") {
      service.memory_budget = Number<size_t>(arg, value());
    } else if (arg == "--conversion-timeout") {
      service.conversion_timeout = Seconds(arg, value());
    } else if (arg == "--workers") {
      service.workers.count = Number<unsigned>(arg, value());
    } else if (arg == "--worker-memory") {
      service.workers.address_space = Number<size_t>(arg, value());
    } else if (arg == "--refresh") {
      service.refresh = Seconds(arg, value());
    } else if (arg == "--stale-limit") {
      service.stale_limit = Seconds(arg, value());
    } else if (arg == "--connect-timeout") {
      service.limits.connect_timeout_ms = Seconds(arg, value()).count();
    } else if (arg == "--fetch-timeout") {
      service.limits.total_timeout_ms = Seconds(arg, value()).count();
    } else if (arg == "--max-body") {
      service.limits.max_body_bytes = Number<size_t>(arg, value());
    } else if (arg == "--max-redirects") {
      service.limits.max_redirects = Number<long>(arg, value());
    } else if (arg == "--max-connections") {
      options.max_connections = Number<unsigned>(arg, value());
    } else if (arg == "--threads") {
      options.pool.threads = Number<unsigned>(arg, value());
      if (options.pool.threads == 0) {
        throw std::invalid_argument("--threads: must be at least 1");
      }
      options.pool.running_per_client = std::max(1u, options.pool.threads / 4);
    } else if (arg == "--max-per-address") {
      options.max_per_address = Number<unsigned>(arg, value());
    } else if (arg == "--header-timeout") {
      options.header_timeout = Number<unsigned>(arg, value());
    } else if (arg == "--idle-timeout") {
      options.idle_timeout = Number<unsigned>(arg, value());
    } else if (arg == "--allow-private") {
      service.policy.allow_private = true;
    } else if (arg == "--allow-address") {
      service.policy.allowed_addresses.push_back(value());
    } else if (arg == "--no-slim") {
      service.slim = false;
    } else if (arg == "--no-zopfli") {
      service.recompress = false;
    } else if (arg == "--drain-timeout") {
      options.drain_timeout = Seconds(arg, value());
    } else if (arg == "--serve-dir") {
      options.serve_dir = value();
    } else {
      throw std::invalid_argument("unknown option: " + arg);
    }
  }
  if (options.max_per_address == 0) {
    options.pool.running_per_client = options.pool.threads;
    options.pool.queued_per_client = options.max_connections;
    options.service.memory_per_client = options.service.memory_budget;
  }
  return options;
}

}  // namespace lentix::server

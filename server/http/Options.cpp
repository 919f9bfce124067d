/*
 * Turns the command line into ServerOptions and writes the usage text. ParseOptions walks the
 * arguments in order; an option that needs a value takes the next argument. Numbers and durations
 * go through Number and Seconds, which throw std::invalid_argument naming the option. A later
 * occurrence of an option overrides an earlier one, except --allow-address, which adds up. The
 * per-address shares are lifted only after every argument is read, so --max-per-address 0 works
 * wherever it stands. UsageText prints the defaults of a default-built ServerOptions, so the
 * figures it shows are the ones the parser starts from.
 */
#include "server/http/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "server/delta/RepeatEdition.h"
#include "server/http/OpmlForm.h"

namespace lentix::server {
namespace {

// The whole text must be a number: from_chars accepts no leading space, no '+' and no trailing
// bytes, and for unsigned types no '-'. So both "-1" for an unsigned option and "12k" read as not
// a number.
template <typename T>
T Number(const std::string& option, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    std::string bound;
    if constexpr (std::is_integral_v<T>) {
      // For integral types the error states the bound; for example, "70000" as a port reports at
      // most 65535.
      bound = " (at most " + std::to_string(std::numeric_limits<T>::max()) + ")";
    }
    throw std::invalid_argument(option + ": out of range" + bound + ": " + text);
  }
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(option + ": not a number: " + text);
  }
  return value;
}

std::chrono::milliseconds Seconds(const std::string& option, const std::string& text) {
  // Read as a double, so fractions such as "0.25" are accepted.
  const double seconds = Number<double>(option, text);
  // Written as a negated comparison so that a NaN, which compares false with everything, is
  // refused too.
  if (!(seconds >= 0)) {
    throw std::invalid_argument(option + ": must not be negative: " + text);
  }
  // Rounded to the nearest millisecond: "1.5" gives 1500 and "0.0004" gives 0.
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// A duration as the options take it: seconds, with the fraction only when there is one.
std::string SecondsText(std::chrono::milliseconds duration) {
  // Works on whole milliseconds: integer division gives the seconds, and the remainder, always
  // below 1000, gives the three fraction digits.
  constexpr long long kPerSecond = 1000;
  const long long ms = duration.count();
  std::string text = std::to_string(ms / kPerSecond);
  if (ms % kPerSecond != 0) {
    // Room for ".999" and the terminator.
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03lld", ms % kPerSecond);
    text += fraction;
    // Trailing zeros of the fraction are dropped: 2050 ms gives "2.050" and then "2.05", 1500 ms
    // gives "1.5", and whole seconds print with no point.
    text.erase(text.find_last_not_of('0') + 1);
  }
  return text;
}

// "ADDR:PORT", "[V6ADDR]:PORT" or ":PORT".
void ParseListen(const std::string& text, ServerOptions& options) {
  // The last colon splits off the port, so the colons of an IPv6 address stay in the host:
  // "[::1]:8080" gives host "::1" and port 8080.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    throw std::invalid_argument("--listen: expected ADDR:PORT");
  }
  // The host is everything before that colon, with any brackets still on it.
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    // Brackets are stripped only when the host both opens with '[' and closes with ']'; "[::1"
    // keeps its bracket.
    host = host.substr(1, host.size() - 2);
  }
  // An empty host, as in ":8080", listens on the IPv4 loopback.
  options.listen_address = host.empty() ? "127.0.0.1" : host;
  // The port must fit in 16 bits; an empty port, as in "host:", is not a number.
  options.port = Number<unsigned short>("--listen port", text.substr(colon + 1));
}

}  // namespace

std::string UsageText() {
  // The defaults are read from the option structs, so the text cannot drift from them.
  const ServerOptions defaults;
  const ServiceOptions& service = defaults.service;
  const FetchLimits& limits = service.limits;
  const auto n = [](auto value) { return std::to_string(value); };
  // The shifts show sizes rounded down to whole MiB and KiB. --header-timeout and --idle-timeout
  // print as plain integers because they are held in whole seconds; the other durations print
  // through SecondsText.
  return R"(Usage: lentix-server [options]
The Lentix compression server: fetches feeds for the reader and answers with small gzip documents.

  --listen ADDR:PORT        where to listen (default )" +
         defaults.listen_address + ":" + n(defaults.port) +
         R"(; port 0 picks a free one)
  --cache-bytes N           memory for cached replies (default )" +
         n(service.cache_bytes) + R"()
  --repeat-bytes N          memory for repeat downloads (default )" +
         n(defaults.repeat_bytes) + R"(): each feed's last )" + n(RepeatEdition::kCopiesPerFeed) +
         R"(
                            copies, its full zstd reply and deltas, its URL and entry, all
                            counted; the least recently asked feeds go first
  --memory-budget N         memory shared by all fetches and conversions under way (default
                            )" +
         n(service.memory_budget) +
         R"(); each conversion takes what its worker may use for that
                            feed: )" +
         n(service.workers.job_base >> 20) + " MiB + " + n(service.workers.bytes_per_body_byte) +
         R"( bytes per byte of feed, at most --worker-memory,
                            and the kernel holds it to that. Work that finds no room waits
                            up to )" +
         SecondsText(limits.budget_wait) + R"( s, then is answered 503 with Retry-After. The peak of
                            the server and its workers is about the two budgets above plus 100 MB
  --conversion-timeout SECONDS
                            CPU limit for converting one feed (default )" +
         SecondsText(service.conversion_timeout) +
         R"(); past it, or past
                            three times it in wall time (on a busy machine a worker also waits
                            for a CPU), the conversion's worker is killed and the reader
                            answered 502
  --workers N               conversion worker processes (default )" +
         n(service.workers.count) +
         R"(: one per core); each converts
                            one feed at a time, shut in: no network, no files written. Feeds up
                            to )" +
         n(service.workers.small_feed >> 10) +
         R"( KiB may use one more, so that they never wait
                            for big ones; one address runs at most half of them at once
  --worker-memory BYTES     address space of one worker (default )" +
         n(service.workers.address_space) + R"(); a feed that needs
                            more, or more than its share by its size, is answered 502
  --refresh SECONDS         age after which a cached feed is revalidated (default )" +
         SecondsText(service.refresh) + R"()
  --stale-limit SECONDS     how long a cached feed may stand in for a failing publisher
                            (default )" +
         SecondsText(service.stale_limit) + R"()
  --connect-timeout SECONDS connection limit per publisher (default )" +
         SecondsText(std::chrono::milliseconds(limits.connect_timeout_ms)) + R"()
  --fetch-timeout SECONDS   limit for a whole fetch, redirects included (default )" +
         SecondsText(std::chrono::milliseconds(limits.total_timeout_ms)) + R"()
  --max-body BYTES          largest feed accepted (default )" +
         n(limits.max_body_bytes) + R"()
  --max-redirects N         redirects followed (default )" +
         n(limits.max_redirects) + R"()
  --max-connections N       readers served at once (default )" +
         n(defaults.max_connections) + R"()
  --threads N               threads that fetch and convert feeds (default )" +
         n(defaults.pool.threads) + R"(); one address takes
                            at most a quarter of them and queues at most )" +
         n(defaults.pool.queued_per_client) + R"( requests, and a
                            request that waits )" +
         SecondsText(defaults.pool.queue_wait) + R"( s for a thread is answered 503
  --max-per-address N       connections at once from one address (default )" +
         n(defaults.max_per_address) + R"(; 0: no limit,
                            which a server behind a proxy needs: every reader then arrives from
                            one address, so the shares of threads, queue, memory and workers
                            per address are lifted too)
  --header-timeout SECONDS  silence allowed while a request head arrives (default )" +
         n(defaults.header_timeout) + R"()
  --idle-timeout SECONDS    silence allowed between a reader's requests (default )" +
         n(defaults.idle_timeout) + R"()
  --head-deadline SECONDS   time a request head may take in all, however it trickles in,
                            from the connection's start or, on a kept-alive connection, from
                            the answer before (default )" +
         SecondsText(defaults.head_deadline) + R"(; 0: none); past it the connection
                            is closed
  --body-deadline SECONDS   likewise for the head and body together (default )" +
         SecondsText(defaults.body_deadline) + R"(). Only the
                            OPML download's form has a body, of a stated length: at most 3
                            bytes per byte of the listed feeds' URLs and 6 per feed, at least
                            )" +
         n(kMinFormBodyBytes >> 10) +
         R"( KiB; any other request announcing a body is answered 413 at
                            once and its connection closed. When all --max-connections are
                            taken, a new connection from an address holding fewer than the
                            address holding most takes the place of that address's oldest one
  --allow-private           allow loopback, private and other internal destinations
  --allow-address IP        allow this one internal address (repeatable)
  --serve-dir DIR           publish the files of DIR at /feeds/: those whose names hold
                            only letters, digits and . _ - and do not start with a dot; the
                            server does not start when DIR is no folder it can read
  --drain-timeout SECONDS   on SIGTERM, SIGINT or SIGHUP, how long replies under way may take
                            before the fetches they wait for are given up and answered 503
                            (default )" +
         SecondsText(defaults.drain_timeout) +
         R"(); conversions under way finish within their time limit
  --no-slim                 send whole converted feeds, not only what the reader shows
  --no-zopfli               never compress replies again in the background (with zopfli)
  --help                    show this text
SIGHUP stops the server like SIGTERM, answering every request under way: there is no
configuration file to read again, and the log goes to standard error.
)";
}

std::optional<ServerOptions> ParseOptions(const std::vector<std::string>& args) {
  // Starts from the same defaults that UsageText prints.
  ServerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i past the value it returns, so the loop carries on after it; an option that needs a
    // value but comes last throws.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) {
        throw std::invalid_argument(arg + ": missing value");
      }
      return args[++i];
    };
    ServiceOptions& service = options.service;
    if (arg == "--help" || arg == "-h") {
      // --help returns nothing at once, even after other options; an unknown or faulty option
      // before it has already thrown.
      return std::nullopt;
    } else if (arg == "--listen") {
      // ParseListen sets both listen_address and port.
      ParseListen(value(), options);
    } else if (arg == "--cache-bytes") {
      service.cache_bytes = Number<size_t>(arg, value());
    } else if (arg == "--repeat-bytes") {
      options.repeat_bytes = Number<size_t>(arg, value());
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
      // The fetch limits are held as millisecond counts, so the parsed duration is stored through
      // count().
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
      // One address may run a quarter of the threads, never fewer than one: 3 threads give 1, and
      // 10 give 2.
      options.pool.running_per_client = std::max(1u, options.pool.threads / 4);
    } else if (arg == "--max-per-address") {
      options.max_per_address = Number<unsigned>(arg, value());
    } else if (arg == "--header-timeout") {
      // These two stay whole seconds, read as integers rather than through Seconds, so "1.5" is
      // refused.
      options.header_timeout = Number<unsigned>(arg, value());
    } else if (arg == "--idle-timeout") {
      options.idle_timeout = Number<unsigned>(arg, value());
    } else if (arg == "--head-deadline") {
      // A value of zero turns the deadline off.
      options.head_deadline = Seconds(arg, value());
    } else if (arg == "--body-deadline") {
      options.body_deadline = Seconds(arg, value());
    } else if (arg == "--allow-private") {
      service.policy.allow_private = true;
    } else if (arg == "--allow-address") {
      // Each occurrence adds one address.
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
      // Anything else, including a stray value given without its option, stops parsing with an
      // error naming it.
      throw std::invalid_argument("unknown option: " + arg);
    }
  }
  // Behind a proxy every reader shares one address, so each per-address share is raised to the
  // whole: all threads, a queue as long as the connection limit, the whole memory budget and no
  // cap on workers.
  if (options.max_per_address == 0) {
    // This overrides the quarter set by --threads, whatever the order of the two options.
    options.pool.running_per_client = options.pool.threads;
    options.pool.queued_per_client = options.max_connections;
    options.service.memory_per_client = options.service.memory_budget;
    options.service.workers.per_client = std::numeric_limits<unsigned>::max();
  }
  return options;
}

}  // namespace lentix::server

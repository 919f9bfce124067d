/*
 * Drives a running server from tests. HttpGet sends one libcurl GET with the raw target and
 * gathers the body and lower-cased headers through two callbacks. ServerHarness starts an
 * HttpServer when constructed and, for the cache tier, adds the validators header to each Get.
 * TestOptions lifts the per-client limits for a loopback server on a free port. ConnectFrom,
 * SendFrom, ReadUntilClosed and StatusOf work on raw sockets, for tests that need a chosen source
 * address or the bytes exactly as sent.
 */
#include "ServerHarness.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>

namespace lentix::test {
namespace {

// Returning the whole size tells libcurl all bytes were taken; a smaller count would abort the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// libcurl calls this once per header line, the status line and blank line included; those have no
// colon and are skipped. "ETag: \"v1\"\r\n" is stored as etag -> "\"v1\"", and a repeated name
// keeps its last value.
size_t CollectHeader(char* data, size_t size, size_t count, void* user) {
  const std::string line(data, size * count);
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    return size * count;
  }
  std::string name = line.substr(0, colon);
  for (char& c : name) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string value = line.substr(colon + 1);
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of("\r\n ") + 1);
  (*static_cast<std::map<std::string, std::string>*>(user))[name] = value;
  return size * count;
}

}  // namespace

// An absent header and an empty one both give "".
std::string HttpReply::Header(const std::string& lower_name) const {
  const auto it = headers.find(lower_name);
  return it == headers.end() ? std::string() : it->second;
}

// A transport failure is recorded as a test failure, but the reply is still returned, with status
// 0 when no answer came. An empty CURLOPT_PROXY keeps proxy settings from the environment out of
// the way.
HttpReply HttpGet(unsigned short port, const std::string& target,
                  const std::vector<std::string>& header_lines) {
  HttpReply reply;
  CURL* curl = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The reader sends the target as it is: no normalising of "..", no dropping of "#".
  curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, target.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
  curl_slist* extra = nullptr;
  for (const std::string& line : header_lines) {
    extra = curl_slist_append(extra, line.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, extra);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  const CURLcode code = curl_easy_perform(curl);
  // The extra headers are freed only after the transfer has used them.
  curl_slist_free_all(extra);
  EXPECT_EQ(code, CURLE_OK) << curl_easy_strerror(code);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  char* type = nullptr;
  // The content type string belongs to the curl handle, so it is copied before curl_easy_cleanup.
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  if (type) {
    reply.content_type = type;
  }
  curl_easy_cleanup(curl);
  return reply;
}

// Port 0 with the harness's Start gives a free port, read back through Port().
server::ServerOptions TestOptions() {
  server::ServerOptions options;
  options.listen_address = "127.0.0.1";
  options.port = 0;
  // Every test client comes from 127.0.0.1; ConnectionsTest and FairnessTest set the limits
  // where they test them.
  options.max_per_address = 0;
  // Reads the default thread count, so one client may fill every pool thread.
  options.pool.running_per_client = options.pool.threads;
  options.service.workers.per_client = std::numeric_limits<unsigned>::max();
  options.pool.queued_per_client = 1000;
  options.pool.queue_wait = std::chrono::minutes(1);
  options.service.max_waiters_per_feed = 1000;
  options.service.policy.allow_private = true;
  options.service.limits.connect_timeout_ms = 2000;
  options.service.limits.total_timeout_ms = 5000;
  // 8 << 20 is 8 MiB of cache.
  options.service.cache_bytes = 8 << 20;
  // Bodies stay byte for byte the same from one request to the next.
  options.service.recompress = false;
  options.service.workers.program = LENTIX_CONVERT_BINARY;
  return options;
}

// The options are moved into the server, which is listening by the time the constructor returns.
ServerHarness::ServerHarness(server::ServerOptions options, Asker asker)
    : server_(std::move(options)), asker_(asker) {
  server_.Start();
}

// header_lines is taken by value, so the validators line is added without changing the caller's
// vector.
HttpReply ServerHarness::Get(const std::string& target,
                             std::vector<std::string> header_lines) const {
  if (asker_ == Asker::CacheTier) {
    header_lines.push_back(std::string(server::kValidatorsHeader) + ": 1");
  }
  return HttpGet(server_.Port(), target, header_lines);
}

// A connection to 127.0.0.1:port from the given loopback address; -1 when refused.
int ConnectFrom(const char* from, unsigned short port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// All the connection sends until it ends (true), or until a minute passes without a byte.
bool ReadUntilClosed(int fd, std::string* received) {
  // When the minute passes, recv fails with a timeout error and the function returns false;
  // ECONNRESET counts as an ended connection, like an orderly close.
  const timeval minute{60, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &minute, sizeof minute);
  char block[4096];
  for (;;) {
    const ssize_t n = recv(fd, block, sizeof block, 0);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      return true;
    }
    if (n < 0) {
      return false;
    }
    received->append(block, static_cast<size_t>(n));
  }
}

// "Connection: close" lets ReadUntilClosed end when the server closes. A failed ConnectFrom passes
// -1 straight through.
int SendFrom(const char* from, unsigned short port, const std::string& target) {
  const int fd = ConnectFrom(from, port);
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
  if (fd >= 0 && send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                     static_cast<ssize_t>(request.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

int StatusOf(const std::string& received) {
  // "HTTP/1.1 404 Not Found" gives atoi("404 Not Found") = 404; anything shorter than 12 bytes
  // gives 0.
  constexpr size_t kCodeAt = 9;  // after "HTTP/1.1 "
  return received.size() >= kCodeAt + 3 ? std::atoi(received.c_str() + kCodeAt) : 0;
}

}  // namespace lentix::test

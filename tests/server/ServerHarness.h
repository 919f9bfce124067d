#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ReaderView.h"
#include "server/http/HttpServer.h"

namespace lentix::test {

struct HttpReply {
  long status = 0;
  std::string body;
  std::string content_type;
  std::map<std::string, std::string> headers;  // by lower-case name
  std::string Header(const std::string& lower_name) const;
};

// A GET to 127.0.0.1 sent with libcurl, the raw target byte for byte, with the extra header
// lines given ("Name: value").
HttpReply HttpGet(unsigned short port, const std::string& target,
                  const std::vector<std::string>& header_lines = {});

// Who asks: a reader, or the cache tier in front, which asks for the validators.
enum class Asker { Reader, CacheTier };

// A running lentix-server on 127.0.0.1 (free port), options as given.
class ServerHarness {
 public:
  explicit ServerHarness(server::ServerOptions options = {}, Asker asker = Asker::Reader);
  HttpReply Get(const std::string& target, std::vector<std::string> header_lines = {}) const;
  // core.php?<feed URL>
  HttpReply GetFeed(const std::string& feed_url) const { return Get("/core.php?" + feed_url); }
  server::HttpServer& Server() { return server_; }

 private:
  server::HttpServer server_;
  Asker asker_;
};

// A connection to 127.0.0.1:port from the given loopback address; -1 when refused.
int ConnectFrom(const char* from, unsigned short port);
// All the connection sends until it ends (true), or until a minute passes without a byte.
bool ReadUntilClosed(int fd, std::string* received);
// A connection from `from` that has sent a GET of `target` asking to be closed after the
// answer; -1 when it could not.
int SendFrom(const char* from, unsigned short port, const std::string& target);
// The status code of the HTTP answer that `received` begins with; 0 when there is none.
int StatusOf(const std::string& received);

// Options for tests: loopback allowed, short limits.
server::ServerOptions TestOptions();

}  // namespace lentix::test

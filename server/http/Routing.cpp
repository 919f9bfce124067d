#include "server/http/Routing.h"

#include <cstring>

#include "server/http/FeedAnswer.h"
#include "server/http/HttpServer.h"
#include "server/http/PageAnswer.h"
#include "server/service/FeedUrl.h"

namespace lentix::server {

namespace {

constexpr std::string_view kFeedScript = "core.php";
// Files of ServerOptions::serve_dir are published below this path.
constexpr std::string_view kServedFolder = "/feeds/";

Answer FileAnswer(const ServerParts& parts, std::string_view path) {
  auto file =
      OpenServedFile(parts.options.serve_dir, std::string(path.substr(kServedFolder.size())));
  if (!file) {
    return TextAnswer(MHD_HTTP_NOT_FOUND, "no such feed file");
  }
  Answer answer;
  answer.content_type = file->content_type;
  answer.file = file;
  return answer;
}

}  // namespace

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FeedUrlOfTarget(const std::string& raw_target) {
  const size_t query = raw_target.find('?');
  if (query == std::string::npos || LastSegment(raw_target.substr(0, query)) != kFeedScript) {
    return {};
  }
  return FeedUrlFromWire(std::string_view(raw_target).substr(query + 1));
}

std::optional<Answer> Route(ServerParts& parts, MHD_Connection* connection, Request& request,
                            const char* method) {
  if (!request.form_error.empty()) {
    return TextAnswer(MHD_HTTP_BAD_REQUEST, request.form_error);
  }
  if (!request.head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && !request.form) {
    return TextAnswer(MHD_HTTP_METHOD_NOT_ALLOWED,
                      "only GET and HEAD are served, and the OPML download's form");
  }
  const std::string_view path = PathOf(request.raw_target);
  const std::string_view segment = LastSegment(path);
  if (segment == kFeedScript) {
    return FeedAnswer(parts, connection, request);
  }
  if (path.starts_with(kServedFolder) && !parts.options.serve_dir.empty()) {
    return FileAnswer(parts, path);
  }
  if (segment == "index.php" || path == "/") {
    return PageAnswer(parts, connection, request);
  }
  return TextAnswer(MHD_HTTP_NOT_FOUND, "not found");
}

}  // namespace lentix::server

/*
 * Routes requests by target and refuses bad heads early. RefuseAtHead runs on the head before any
 * body is read, and each of its refusals closes the connection. Route runs once the request is
 * read in full. It checks core.php as the last segment first, then /feeds/ files when a serve
 * folder is set, then the pages, and otherwise answers 404. FeedUrlOfTarget takes the feed URL
 * from a core.php query.
 */
#include "server/http/Routing.h"

#include <charconv>
#include <cstring>
#include <limits>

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

// The length a Content-Length states; the most there is when it is no number.
uint64_t BodyBytes(const char* length) {
  if (length == nullptr) {
    return 0;
  }
  uint64_t bytes = 0;
  const std::string_view text(length);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // "12" gives 12. "12x", "-1", an empty value or a number too large for uint64_t all give the
  // maximum, which every limit refuses.
  return error == std::errc() && end == text.data() + text.size()
             ? bytes
             : std::numeric_limits<uint64_t>::max();
}

}  // namespace

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FeedUrlOfTarget(const std::string& raw_target) {
  const size_t query = raw_target.find('?');
  // For "/a/core.php?u", the segment before "?" is "core.php", so "u" goes to FeedUrlFromWire. Any
  // other target gives an empty string.
  if (query == std::string::npos || LastSegment(raw_target.substr(0, query)) != kFeedScript) {
    return {};
  }
  return FeedUrlFromWire(std::string_view(raw_target).substr(query + 1));
}

std::optional<Answer> RefuseAtHead(MHD_Connection* connection, const Request& request,
                                   const char* method) {
  std::optional<Answer> refusal;
  const char* length =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  const bool chunked = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                   MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr;
  // The first matching check wins, so a form that could not be read is refused before any method
  // or length check.
  if (!request.form_error.empty()) {
    refusal = TextAnswer(MHD_HTTP_BAD_REQUEST, request.form_error);
  } else if (!request.form && !request.head && std::strcmp(method, MHD_HTTP_METHOD_GET) != 0) {
    refusal = TextAnswer(MHD_HTTP_METHOD_NOT_ALLOWED,
                         "only GET and HEAD are served, and the OPML download's form");
  } else if (!request.form && (chunked || BodyBytes(length) != 0)) {
    refusal = TextAnswer(MHD_HTTP_CONTENT_TOO_LARGE, "this request takes no body");
  } else if (request.form && chunked) {
    refusal = TextAnswer(MHD_HTTP_LENGTH_REQUIRED,
                         "the OPML download's form must state its length (Content-Length)");
  } else if (request.form && BodyBytes(length) > request.form->BodyLimit()) {
    refusal = TextAnswer(MHD_HTTP_CONTENT_TOO_LARGE, "the OPML download's form takes at most " +
                                                         std::to_string(request.form->BodyLimit()) +
                                                         " bytes");
  }
  if (refusal) {
    // The refused body is never read, so the connection cannot carry another request.
    refusal->headers.emplace_back(MHD_HTTP_HEADER_CONNECTION, "close");
  }
  return refusal;
}

std::optional<Answer> Route(ServerParts& parts, MHD_Connection* connection, Request& request) {
  const std::string_view path = PathOf(request.raw_target);
  const std::string_view segment = LastSegment(path);
  // Tested before /feeds/, so "/feeds/core.php" is a feed request.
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

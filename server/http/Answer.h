#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <microhttpd.h>

#include "server/http/OutcomeStatus.h"
#include "server/http/ServedFiles.h"
#include "server/service/FeedCache.h"

namespace lentix::server {

// What to send: a text body, a cached reply or an open file.
struct Answer {
  unsigned status = MHD_HTTP_OK;
  const char* content_type = "text/plain; charset=utf-8";  // null: none
  std::string body;
  std::shared_ptr<const Reply> reply;
  // The reply as a reader gets it, built once (ReadyResponses); null: build a response.
  MHD_Response* ready = nullptr;
  std::shared_ptr<const std::string> page;  // shared with other connections
  std::optional<ServedFile> file;
  std::vector<std::pair<const char*, std::string>> headers;
};

// A feed request that ended without a reply: its cause as the body, under the outcome's head.
Answer OutcomeAnswer(ServiceOutcome outcome, const std::string& cause);

// Any other request that cannot be served; like a failed feed request, no answer to keep.
Answer TextAnswer(unsigned status, const std::string& text);

// The library's response for `answer`, with its headers; `bytes_out` gets the body's size. Null
// when the library cannot build one.
MHD_Response* MakeResponse(Answer& answer, uint64_t* bytes_out);

}  // namespace lentix::server

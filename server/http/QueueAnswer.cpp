/*
 * Queues an answer on a libmicrohttpd connection and records its status and bytes in the request's
 * log entry. A ready response for a cached reply is queued as it is, with the reply pinned in
 * `request.sending` until completion. Any other answer first has its headers trimmed or extended
 * for its asker. It is then built by MakeResponse and released right after queuing, since the
 * queued connection holds its own reference.
 */
#include "server/http/QueueAnswer.h"

#include <cstring>

#include "codec/ReplyCodec.h"
#include "server/reply/CacheHeaders.h"

namespace lentix::server {

MHD_Result Queue(ServerParts& parts, MHD_Connection* connection, Request& request, Answer answer) {
  request.log.status = answer.status;
  // While stopping, the ready path is skipped so that the answer built below carries Connection:
  // close.
  if (answer.ready != nullptr && !parts.stopping) {
    request.sending = answer.reply;
    request.log.bytes_out = request.head ? 0 : answer.reply->gzip.size();
    return MHD_queue_response(connection, answer.status, answer.ready);
  }
  if (request.lean_head) {
    answer.content_type = nullptr;
    // A reader's lean head keeps only Retry-After and the repeat header.
    std::erase_if(answer.headers, [](const auto& header) {
      return std::strcmp(header.first, MHD_HTTP_HEADER_RETRY_AFTER) != 0 &&
             std::strcmp(header.first, kRepeatHeader) != 0;
    });
  } else if (request.validators) {
    answer.headers.emplace_back(MHD_HTTP_HEADER_DATE, HttpDate(parts.options.service.wall_clock()));
  }
  // While draining or busy, no connection is kept for a next request: its slot goes to
  // another reader.
  if (parts.stopping || answer.status == MHD_HTTP_SERVICE_UNAVAILABLE) {
    answer.headers.emplace_back(MHD_HTTP_HEADER_CONNECTION, "close");
  }
  MHD_Response* response = MakeResponse(answer, &request.log.bytes_out);
  if (response == nullptr) {
    return MHD_NO;
  }
  if (request.head) {
    request.log.bytes_out = 0;
  }
  const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
  MHD_destroy_response(response);
  return queued;
}

}  // namespace lentix::server

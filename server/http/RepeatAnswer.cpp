#include "server/http/RepeatAnswer.h"

namespace lentix::server {

Answer RepeatAnswer(RepeatReplies& repeat, ServerStats& stats, const std::string& url,
                    const Reply& reply, const std::string& held, bool head) {
  Answer answer;
  answer.content_type = "application/zstd";
  try {
    answer.body = repeat.Answer(url, reply.body_etag, reply.gzip, held);
  } catch (const std::exception& e) {
    return OutcomeAnswer(ServiceOutcome::Failed, std::string("zstd reply: ") + e.what());
  }
  answer.headers = {{MHD_HTTP_HEADER_CACHE_CONTROL, "no-store"}};
  stats.CountReply(url, reply, head ? 0 : answer.body.size());
  return answer;
}

}  // namespace lentix::server

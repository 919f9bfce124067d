/*
 * Turns results of the repeat-reply store into HTTP answers and schedules its work. A failed
 * result becomes a status plus the outcome whose answer it reuses. A success becomes 226 with the
 * zstd body or 304 without, marked no-store and counted. BuiltRepeat only looks up finished work
 * and BuildRepeat builds on a pool thread. KeepCopy and PrepareRepeat store a plainly served copy
 * so that later readers naming it find their delta.
 */
#include "server/http/RepeatAnswer.h"

#include <unistd.h>

#include "server/service/LogText.h"

namespace lentix::server {
namespace {

// One line per version built or copy refused, not per reader.
void LogRepeat(const std::string& text) {
  const std::string line = "lentix-server: " + text + "\n";
  // The result is ignored: a failed log write changes nothing for the request.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

// The status a failed result is told with, and the outcome whose head it takes.
struct Failure {
  unsigned status;
  ServiceOutcome outcome;
};

// Unreadable becomes 502 as a conversion failure, and Busy and Left both become 503. None and any
// value not listed fall through to 500.
Failure FailureOf(RepeatFailure failure) {
  switch (failure) {
    case RepeatFailure::Unreadable:
      return {MHD_HTTP_BAD_GATEWAY, ServiceOutcome::ConversionFailed};
    case RepeatFailure::Busy:
      return {MHD_HTTP_SERVICE_UNAVAILABLE, ServiceOutcome::Busy};
    case RepeatFailure::Left:
      return {MHD_HTTP_SERVICE_UNAVAILABLE, ServiceOutcome::Abandoned};
    case RepeatFailure::None:
      break;
  }
  return {MHD_HTTP_INTERNAL_SERVER_ERROR, ServiceOutcome::Failed};
}

}  // namespace

Answer HeldCopyAnswer(ServerParts& parts, const std::string& url, const Reply& reply,
                      const RepeatResult& result, bool head) {
  if (result.failure != RepeatFailure::None) {
    const Failure failure = FailureOf(result.failure);
    Answer failed = OutcomeAnswer(failure.outcome, result.error);
    failed.status = failure.status;
    return failed;
  }
  Answer answer;
  const std::shared_ptr<const std::string>& body = result.answer.body;
  // No body means the reader's copy is current, so 304 with no content type.
  answer.status = body ? MHD_HTTP_IM_USED : MHD_HTTP_NOT_MODIFIED;
  answer.content_type = body ? "application/zstd" : nullptr;
  answer.page = body;
  // Built for this reader's copy: no cache may hand it to another.
  answer.headers = {{MHD_HTTP_HEADER_CACHE_CONTROL, "no-store"}};
  // HEAD requests and 304 answers count zero body bytes.
  parts.stats.CountReply(url, reply, head || !body ? 0 : body->size());
  return answer;
}

std::optional<RepeatResult> BuiltRepeat(ServerParts& parts, const std::string& url,
                                        const Reply& reply, const std::string& held) {
  // Only a lookup: nothing returned means the answer must still be built, which BuildRepeat does
  // in the pool.
  if (std::optional<RepeatAnswer> built = parts.repeat.Built(url, reply.body_etag, held)) {
    return RepeatResult{RepeatFailure::None, *std::move(built), {}};
  }
  return std::nullopt;
}

RepeatResult BuildRepeat(ServerParts& parts, const std::string& url, const Reply& reply,
                         const std::string& held, const std::function<bool()>& left) {
  RepeatResult result = parts.repeat.Answer(url, reply.body_etag, reply.gzip, held, left);
  // The line is logged only when the result says a build happened.
  if (result.built) {
    LogRepeat("built repeat replies for " + PrintableText(url));
  }
  return result;
}

void KeepCopy(ServerParts& parts, const std::string& url, const Reply& reply) {
  const std::string error = parts.repeat.Remember(url, reply.body_etag, reply.gzip);
  if (!error.empty()) {
    LogRepeat("no repeat replies for " + PrintableText(url) + ": " + error);
  }
}

void PrepareRepeat(ServerParts& parts, const std::string& client, const std::string& url,
                   const std::shared_ptr<const Reply>& reply) {
  // Asked with an empty tag, this only checks whether this reply's answers exist already.
  if (parts.repeat.Built(url, reply->body_etag, {})) {
    return;
  }
  // Nobody waits for it; a client whose queue is full leaves it to its next request, which
  // builds what it needs.
  FairPool::Job job{[&parts, url, reply](const std::function<bool()>&) {
                      KeepCopy(parts, url, *reply);
                      if (parts.repeat.Prebuild(url, reply->body_etag, reply->gzip)) {
                        LogRepeat("built repeat replies for " + PrintableText(url));
                      }
                    },
                    [](const std::string&) {}, [] { return false; }};
  parts.pool.Submit(client, std::move(job));
}

}  // namespace lentix::server

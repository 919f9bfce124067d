#include "server/http/FeedAnswer.h"

#include <malloc.h>

#include "codec/ReplyCodec.h"
#include "server/http/Connections.h"
#include "server/http/HttpServer.h"
#include "server/http/RepeatAnswer.h"
#include "server/reply/CacheHeaders.h"
#include "server/service/FeedUrl.h"
#include "server/service/NoThrow.h"

namespace lentix::server {

const char* const kValidatorsHeader = "Lentix-Validators";

namespace {

Answer LoopAnswer() {
  return TextAnswer(MHD_HTTP_LOOP_DETECTED, "the feed URL leads back to a lentix-server");
}

// The served reply as the asker takes it: whole, unchanged for a cache that holds it, or built
// on the copy a reader holds (`repeat`, when the reader names one). Charged to `client`.
Answer ResultAnswer(ServerParts& parts, Request& request, const std::string& url,
                    const std::string& client, const ServiceResult& result,
                    const RepeatResult& repeat) {
  request.log.cache = CacheUseName(result.cache);
  request.log.bytes_in = result.fetched_bytes;
  if (result.outcome != ServiceOutcome::Served) {
    return OutcomeAnswer(result.outcome, result.error);
  }
  const Reply& reply = *result.reply;
  Answer answer;
  // A reader's head carries none of them (Queue): not worth formatting.
  if (!request.lean_head) {
    answer.headers = {
        {MHD_HTTP_HEADER_CACHE_CONTROL, "max-age=" + std::to_string(result.fresh_for.count())},
        {MHD_HTTP_HEADER_ETAG, reply.body_etag},
        {MHD_HTTP_HEADER_LAST_MODIFIED, HttpDate(reply.built)}};
  }
  // A cache in front already holds this very body.
  if (!request.if_none_match.empty() && IfNoneMatchHits(request.if_none_match, reply.body_etag)) {
    answer.status = MHD_HTTP_NOT_MODIFIED;
    answer.content_type = nullptr;
    return answer;
  }
  if (request.held) {
    return HeldCopyAnswer(parts, url, reply, repeat, request.head);
  }
  parts.stats.CountReply(url, reply, request.head ? 0 : reply.gzip.size());
  PrepareRepeat(parts, client, url, result.reply);
  answer.reply = result.reply;
  if (request.lean_head) {
    answer.ready = parts.ready.For(result.reply);
  }
  answer.headers.emplace_back(kRepeatHeader, "1");
  // A cache in front must not answer a request naming a copy with this body.
  answer.headers.emplace_back(MHD_HTTP_HEADER_VARY, kRepeatHeader);
  answer.content_type = "application/gzip";
  return answer;
}

// Runs on a pool thread; `left` tells whether the reader has closed its connection.
Answer FetchAnswer(ServerParts& parts, Request& request, const std::string& url,
                   const std::string& client, const std::function<bool()>& left) {
  ServiceResult result = parts.service.Get(url, client, left);
  // Each pool thread allocates from its own heap, which keeps what a conversion freed unless
  // asked to give it back; the reply's spare room goes too.
  if (result.cache == CacheUse::Miss) {
    if (result.reply) {
      result.reply = AtItsSize(std::move(result.reply));
    }
    malloc_trim(0);
  }
  if (result.outcome != ServiceOutcome::Served) {
    return ResultAnswer(parts, request, url, client, result, {});
  }
  if (request.held) {
    return ResultAnswer(parts, request, url, client, result,
                        BuildRepeat(parts, url, *result.reply, *request.held, left));
  }
  // The copy is kept before the reader can name it.
  KeepCopy(parts, url, *result.reply);
  return ResultAnswer(parts, request, url, client, result, {});
}

// What the request asks beside its URL: who asks, and what the asker already holds.
void ReadFeedHeaders(MHD_Connection* connection, Request& request) {
  request.validators =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kValidatorsHeader) != nullptr;
  request.lean_head = !request.validators;
  const char* if_none_match =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH);
  if (if_none_match != nullptr) {
    request.if_none_match = if_none_match;
  }
  if (const char* held = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kRepeatHeader)) {
    request.held = held;
  }
}

}  // namespace

std::optional<Answer> FeedAnswer(ServerParts& parts, MHD_Connection* connection, Request& request) {
  parts.stats.CountRequest();
  ReadFeedHeaders(connection, request);
  const std::string url = FeedUrlOfTarget(request.raw_target);
  request.log.target = url;
  if (MHD_lookup_connection_value(connection, MHD_HEADER_KIND, kFetchMarkerHeader) != nullptr) {
    return LoopAnswer();
  }
  const std::string client = ClientOf(connection);
  // A cached reply came from a publisher, so the URL leads elsewhere: only a fetch needs the
  // (costlier) check of the URL against this server's own addresses. A repeat answer not yet
  // built is built in the pool like a fetch: the event loop only moves bytes.
  if (std::optional<ServiceResult> fresh = parts.service.Fresh(url)) {
    if (!request.held) {
      return ResultAnswer(parts, request, url, client, *fresh, {});
    }
    if (std::optional<RepeatResult> built = BuiltRepeat(parts, url, *fresh->reply, *request.held)) {
      return ResultAnswer(parts, request, url, client, *fresh, *built);
    }
  }
  const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
  if (IsSelfRequest(url, parts.own, host ? host : "")) {
    return LoopAnswer();
  }
  if (!IsFetchableUrl(url)) {
    return OutcomeAnswer(ServiceOutcome::BadUrl, "bad feed URL: expected core.php?http(s)://...");
  }
  return AnswerInPool(parts, connection, request, client,
                      [&parts, &request, url, client](const std::function<bool()>& left) {
                        return NoThrow(
                            "fetching a feed",
                            OutcomeAnswer(ServiceOutcome::Failed, "the server failed to answer"),
                            [&] { return FetchAnswer(parts, request, url, client, left); });
                      });
}

}  // namespace lentix::server

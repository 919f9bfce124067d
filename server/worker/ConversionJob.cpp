/*
 * Runs one publisher document through conversion, reader encoding, reply building and gzip, and
 * turns the result, or an exception thrown on the way, into the worker's answer.
 */
#include "server/worker/ConversionJob.h"

#include <exception>
#include <utility>

#include "server/convert/Convert.h"
#include "server/reply/Gzip.h"
#include "server/reply/ReaderFeed.h"
#include "server/reply/ReplyDocument.h"

namespace lentix::server {

ConvertedFeed ConvertToReply(std::string_view body, std::string_view content_type, bool slim) {
  ConvertedFeed out;
  const Converted<TextFeed> feed = ConvertPublisherDocument(body, content_type);
  if (!feed) {
    // Only the error is set, so a document that is no feed carries no title and a zero item count.
    out.error = feed.Cause();
    return out;
  }
  const ReaderFeed shown = EncodeForReader(*feed);
  out.gzip = GzipCompress(BuildReplyDocument(shown, body.size()));
  // Both documents are compressed and their compressed sizes compared; a tie keeps the full one.
  if (slim) {
    // Only what the reader shows, unless that saves nothing.
    std::string slimmed = GzipCompress(BuildSlimDocument(shown, body.size()));
    if (slimmed.size() < out.gzip.size()) {
      out.gzip = std::move(slimmed);
    }
  }
  out.converted = true;
  out.title = shown.title;
  // Counted from the converted feed, not from what the reader is shown.
  out.item_count = feed->items.size();
  return out;
}

WorkerAnswer AnswerRequest(const WorkerRequest& request) {
  WorkerAnswer answer;
  try {
    ConvertedFeed feed = ConvertToReply(request.body, request.content_type, request.slim);
    answer.outcome = feed.converted ? WorkerOutcome::Converted : WorkerOutcome::NotAFeed;
    answer.item_count = feed.item_count;
    answer.title = std::move(feed.title);
    answer.payload = feed.converted ? std::move(feed.gzip) : std::move(feed.error);
  } catch (const std::exception& e) {
    answer.outcome = WorkerOutcome::Failed;
    answer.payload = e.what();
  }
  return answer;
}

}  // namespace lentix::server

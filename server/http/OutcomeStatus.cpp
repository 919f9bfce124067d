/*
 * Maps each service outcome to an HTTP status. It adds headers that tell a reader not to store a
 * failure and, when the server is busy or stopping, when to retry.
 */
#include "server/http/OutcomeStatus.h"

#include <microhttpd.h>

namespace lentix::server {
namespace {

unsigned StatusOf(ServiceOutcome outcome) {
  switch (outcome) {
    case ServiceOutcome::Served:
      return MHD_HTTP_OK;
    case ServiceOutcome::BadUrl:
      return MHD_HTTP_BAD_REQUEST;
    case ServiceOutcome::Refused:
      return MHD_HTTP_FORBIDDEN;
    case ServiceOutcome::NotAFeed:
      return MHD_HTTP_UNPROCESSABLE_CONTENT;
    case ServiceOutcome::PublisherFailed:
    case ServiceOutcome::ConversionStopped:
      return MHD_HTTP_BAD_GATEWAY;
    case ServiceOutcome::Busy:
    case ServiceOutcome::Stopping:
    case ServiceOutcome::Abandoned:  // nobody reads it
      return MHD_HTTP_SERVICE_UNAVAILABLE;
    case ServiceOutcome::ConversionFailed:
    case ServiceOutcome::Failed:
      return MHD_HTTP_INTERNAL_SERVER_ERROR;
  }
  // Reached only by a value outside the listed outcomes.
  return MHD_HTTP_INTERNAL_SERVER_ERROR;
}

}  // namespace

OutcomeHead HeadOf(ServiceOutcome outcome) {
  OutcomeHead head{StatusOf(outcome), {}};
  if (outcome == ServiceOutcome::Served) {
    // A served outcome carries status 200 and no headers.
    return head;
  }
  // A failure is no answer to keep: the next request asks the publisher again.
  head.headers.emplace_back(MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  // Abandoned also answers 503 but gets no Retry-After.
  if (outcome == ServiceOutcome::Busy || outcome == ServiceOutcome::Stopping) {
    head.headers.emplace_back(MHD_HTTP_HEADER_RETRY_AFTER, std::to_string(kRetryAfterSeconds));
  }
  return head;
}

}  // namespace lentix::server

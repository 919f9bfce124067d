#include "server/http/RepeatAnswer.h"

#include <microhttpd.h>

namespace lentix::server {

RepeatHead HeadOfRepeat(const RepeatResult& result) {
  switch (result.failure) {
    case RepeatFailure::None:
      if (result.answer.kind == RepeatKind::Unchanged) {
        return {MHD_HTTP_NOT_MODIFIED, nullptr, ServiceOutcome::Served, {}};
      }
      return {MHD_HTTP_IM_USED, result.answer.body, ServiceOutcome::Served, {}};
    case RepeatFailure::Unreadable:
      return {MHD_HTTP_BAD_GATEWAY, nullptr, ServiceOutcome::ConversionFailed, result.error};
    case RepeatFailure::Busy:
      return {MHD_HTTP_SERVICE_UNAVAILABLE, nullptr, ServiceOutcome::Busy, result.error};
    case RepeatFailure::Left:
      return {MHD_HTTP_SERVICE_UNAVAILABLE, nullptr, ServiceOutcome::Abandoned, result.error};
  }
  return {MHD_HTTP_INTERNAL_SERVER_ERROR, nullptr, ServiceOutcome::Failed, result.error};
}

}  // namespace lentix::server

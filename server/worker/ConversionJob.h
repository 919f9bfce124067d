#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "server/worker/WorkerWire.h"

namespace lentix::server {

// What a worker gives back for one publisher document.
struct ConvertedFeed {
  bool converted = false;
  std::string gzip;   // the reply document, compressed (when converted)
  std::string title;  // the channel's title
  uint64_t item_count = 0;
  std::string error;  // why it is no feed (when not converted)
};

// Publisher bytes to the compressed reply: decoding, reading, rendering, the full document and,
// when `slim`, the slim one if it is smaller. Runs inside a worker process.
ConvertedFeed ConvertToReply(std::string_view body, std::string_view content_type, bool slim);

// The worker's answer to one request: the converted feed, why it is none, or what threw.
WorkerAnswer AnswerRequest(const WorkerRequest& request);

}  // namespace lentix::server

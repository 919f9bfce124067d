#include "server/worker/AnswerCheck.h"

#include <stdexcept>

#include "server/reply/Gzip.h"
#include "server/reply/ReplyDocument.h"

namespace lentix::server {
namespace {

// Why a document is no feed, or what threw, is one line of the server's reply and log.
constexpr size_t kMaxErrorText = 16384;
// Every item takes at least "<item></item>" in the document.
constexpr size_t kLeastItemBytes = 13;

std::string ConvertedFault(const WorkerAnswer& answer, size_t body, size_t address_space) {
  std::string document;
  try {
    // The worker held the document to compress it: it cannot be larger than the worker's room.
    document = GzipDecompress(answer.payload, address_space);
  } catch (const std::runtime_error& e) {
    return std::string("its reply is no gzip member it could have made: ") + e.what();
  }
  if (!IsReplyDocumentFor(document, body)) {
    return "its reply is no reply document for this feed";
  }
  if (answer.item_count > document.size() / kLeastItemBytes) {
    return "it counts more items than its reply holds";
  }
  return {};
}

}  // namespace

std::string AnswerFault(const WorkerAnswer& answer, size_t body, size_t address_space) {
  if (answer.outcome == WorkerOutcome::Converted) {
    return ConvertedFault(answer, body, address_space);
  }
  if (!answer.title.empty() || answer.item_count != 0) {
    return "it gives a title or items with no reply";
  }
  if (answer.payload.size() > kMaxErrorText) {
    return "its error is longer than " + std::to_string(kMaxErrorText) + " bytes";
  }
  return {};
}

}  // namespace lentix::server

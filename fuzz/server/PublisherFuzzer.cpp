// Publisher bytes to the reader's item list: the server's conversion never crashes or hangs; a
// document it accepts gives replies the reader reads, with at least one item, the slim one
// showing exactly what the full one shows and never bigger. A real conversion worker, given the
// same bytes, answers exactly what the conversion gives in this process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ReplyReading.h"
#include "server/convert/Convert.h"
#include "server/reply/ReplyDocument.h"
#include "server/worker/ConversionJob.h"
#include "server/worker/WorkerPool.h"

namespace lentix {
namespace {

void CompareWithWorker(std::string_view body, std::string_view content_type,
                       std::string_view input) {
  static server::WorkerPool pool([] {
    server::WorkerOptions options;
    options.program = LENTIX_CONVERT_BINARY;
    options.count = 1;
    return options;
  }());
  using namespace std::chrono_literals;
  const server::ConvertedFeed here = server::ConvertToReply(body, content_type, true);
  const server::PooledConversion there = pool.Convert(body, content_type, true, 1min, 1min);
  if (there.end !=
      (here.converted ? server::ConversionEnd::Converted : server::ConversionEnd::NotAFeed)) {
    FuzzFail("the worker ended otherwise: " + there.error, input);
  }
  if (there.gzip != here.gzip || there.title != here.title || there.item_count != here.item_count ||
      (!here.converted && there.error != here.error)) {
    FuzzFail("the worker answered otherwise", input);
  }
}

}  // namespace

// The first byte picks the Content-Type the document is sent with; the rest is the document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static constexpr std::string_view kContentTypes[] = {"", "text/xml; charset=utf-8",
                                                       "application/rss+xml; charset=ISO-8859-1",
                                                       "text/xml; charset='shift_jis'"};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view content_type = kContentTypes[data[0] % std::size(kContentTypes)];
  CompareWithWorker(input.substr(1), content_type, input);
  auto feed = lentix::server::ConvertPublisherDocument(input.substr(1), content_type);
  if (!feed) {
    if (feed.Cause().empty()) {
      FuzzFail("refused without a cause", input);
    }
    return 0;
  }
  const lentix::server::ReaderFeed encoded = lentix::server::EncodeForReader(*feed);
  const std::string full = lentix::server::BuildReplyDocument(encoded, 1234);
  const std::string slim = lentix::server::BuildSlimDocument(encoded, 1234);
  if (slim.size() > full.size()) {
    FuzzFail("slim document bigger than the full one", input);
  }
  const Reading shown = ReadReplyAsReader(full, input);
  if (shown.empty()) {
    FuzzFail("an accepted feed shows no item", input);
  }
  if (ReadReplyAsReader(slim, input) != shown) {
    FuzzFail("slim reads differently", input);
  }
  if (!ShowsTheMeantTexts(*feed, shown)) {
    FuzzFail("the reader shows other texts than the server meant", input);
  }
  return 0;
}

}  // namespace lentix

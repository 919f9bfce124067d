// Arbitrary bytes as a web page: the extraction either refuses the page with a cause or gives an
// article with text, each block valid UTF-8 without blank blocks; the feed it advertises, if any,
// is an absolute http or https address.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/article/ExtractArticle.h"
#include "server/article/FeedDiscovery.h"
#include "text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const auto article = lentix::server::ExtractArticle(page);
  if (article) {
    if (article->blocks.empty() || !lentix::IsValidUtf8(article->headline)) {
      std::abort();
    }
    for (const std::string& block : article->blocks) {
      if (block.find_first_not_of(" \n") == std::string::npos || !lentix::IsValidUtf8(block)) {
        std::abort();
      }
    }
  } else if (article.Cause().empty()) {
    std::abort();
  }
  if (const auto feed = lentix::server::FindFeedLink(page, "http://example.org/a/b.html")) {
    if (!feed->starts_with("http://") && !feed->starts_with("https://")) {
      std::abort();
    }
  }
  return 0;
}

/*
 * Turns a plain-text feed into the HTML the reader gets, text by text, escaping only where no
 * exact source exists.
 */
#include "server/reply/ReaderFeed.h"

#include "server/reply/ReaderMarkup.h"
#include "server/text/HtmlText.h"

namespace lentix::server {
namespace {

std::string ForReader(std::string_view text) {
  std::optional<std::string> html = EncodeReaderText(text);
  return html ? std::move(*html) : EscapeHtmlText(text);
}

}  // namespace

ReaderFeed EncodeForReader(const TextFeed& feed) {
  ReaderFeed out{ForReader(feed.title), {}};
  out.items.reserve(feed.items.size());
  for (const TextItem& item : feed.items) {
    // Links are copied as they are; only titles and descriptions are encoded.
    out.items.push_back({ForReader(item.title),
                         item.description.empty() ? "<>" : ForReader(item.description), item.link});
  }
  return out;
}

}  // namespace lentix::server

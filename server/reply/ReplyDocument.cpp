#include "server/reply/ReplyDocument.h"

#include "server/text/HtmlText.h"

namespace lentix::server {
namespace {

void AppendElement(std::string& out, std::string_view name, std::string_view text) {
  if (text.empty()) {
    return;
  }
  out += '<';
  out += name;
  out += '>';
  out += XmlCharacterData(text);
  out += "</";
  out += name;
  out += '>';
}

std::string DocumentHead(uint64_t original_size) {
  return "<Lentix><originalSize>" + std::to_string(original_size) +
         "</originalSize><rss version=\"2.0\"><channel>";
}

constexpr std::string_view kDocumentTail = "</channel></rss></Lentix>";

// Starts an item. One without a page address says so with an empty element: such items are rare,
// so feeds pay next to nothing for the reader's knowing which items have a whole article to ask
// for, where every item's address would cost the feed several per cent.
void OpenItem(std::string& out, const ReaderItem& item) {
  out += item.link.empty() ? "<item><n/>" : "<item>";
}

}  // namespace

std::string BuildReplyDocument(const ReaderFeed& feed, uint64_t original_size) {
  std::string out = DocumentHead(original_size);
  AppendElement(out, "title", feed.title);
  for (const ReaderItem& item : feed.items) {
    OpenItem(out, item);
    AppendElement(out, "title", item.title);
    AppendElement(out, "link", item.link);
    AppendElement(out, "description", item.description);
    out += "</item>";
  }
  out += kDocumentTail;
  return out;
}

std::string BuildSlimDocument(const ReaderFeed& feed, uint64_t original_size) {
  std::string out = DocumentHead(original_size);
  for (const ReaderItem& item : feed.items) {
    OpenItem(out, item);
    AppendElement(out, "title", item.title);
    AppendElement(out, "description", item.description);
    out += "</item>";
  }
  out += kDocumentTail;
  return out;
}

bool IsReplyDocumentFor(std::string_view document, uint64_t original_size) {
  return document.starts_with(DocumentHead(original_size)) && document.ends_with(kDocumentTail);
}

}  // namespace lentix::server

#pragma once
#include <string>
#include <utility>
#include <vector>

#include "server/convert/Feed.h"

namespace lentix::test {

// What the reader lists for a reply body: the body stored, gunzipped, quote references fixed and
// read exactly as the reader does. Fails the test when the reader cannot read it.
struct ReaderView {
  int full_size = 0;
  std::vector<std::pair<std::string, std::string>> items;  // title, description as shown
  std::vector<bool> page_addresses;  // per item: whether the reader offers its whole article
};
ReaderView ReadAsReader(const std::string& reply_body);

// The reader shows every item's title and description exactly as the server meant them, in
// plain text: the reply's encoding reads back through the reader's own HtmlToText.
void ExpectShowsTheMeantTexts(const server::TextFeed& feed, const ReaderView& view);

using ShownItems = std::vector<std::pair<std::string, std::string>>;
// What the reader lists for a publisher's document sent with content_type: converted by the
// server, then read from the full reply and from the slim one, which must show the same. Fails
// the test when the server refuses the document.
ShownItems ShownFromPublisher(const std::string& document, const std::string& content_type = "");

}  // namespace lentix::test

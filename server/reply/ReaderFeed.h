#pragma once
#include "server/convert/Feed.h"

namespace lentix::server {

// As the reply carries it: titles and descriptions are HTML that the reader's HtmlToText turns
// back into the plain text of the TextFeed they were written from.
struct ReaderHtml;
using ReaderItem = ItemOf<ReaderHtml>;
using ReaderFeed = FeedOf<ReaderHtml>;

// Each text written once as the shortest HTML the reader turns back into exactly that text
// (EncodeReaderText); a text no such source exists for is sent HTML-escaped, an empty
// description as a lone tag (the reader takes the item and shows its text empty).
ReaderFeed EncodeForReader(const TextFeed& feed);

}  // namespace lentix::server

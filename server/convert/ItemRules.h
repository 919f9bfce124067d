#pragma once
#include "server/convert/Feed.h"

namespace lentix::server {

// Titles and descriptions read as a browser shows them (RenderHtml): the channel title and item
// titles on one line, descriptions in paragraphs. The feed then holds plain text.
void RenderTexts(Feed& feed);

// The reader lists only items with both a title and a description. So that every publisher item
// reaches it: an item without description gets its link (else its title) as description; one
// without title gets the start of its description. An item with none of the three carries
// nothing to show and is dropped. Works on rendered text.
void CompleteItems(Feed& feed);

// Plain text written as the shortest HTML the reader turns back into exactly that text
// (EncodeReaderText); a text no such source exists for is sent HTML-escaped.
void EncodeForReader(Feed& feed);

}  // namespace lentix::server

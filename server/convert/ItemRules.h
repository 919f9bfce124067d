#pragma once
#include "server/convert/Feed.h"

namespace lentix::server {

// Titles and descriptions read as a browser shows them (RenderHtml): the channel title and item
// titles on one line, descriptions in paragraphs. The feed then holds plain text.
void RenderTexts(Feed& feed);

// The reader lists an item only when it has a title: one without gets the start of its text,
// else its link; an item with neither carries nothing to show and is dropped. An item without
// text keeps it empty, as its publisher wrote it. Works on rendered text.
void CompleteItems(Feed& feed);

// Plain text written as the shortest HTML the reader turns back into exactly that text
// (EncodeReaderText); a text no such source exists for is sent HTML-escaped, an empty text as a
// lone tag.
void EncodeForReader(Feed& feed);

}  // namespace lentix::server

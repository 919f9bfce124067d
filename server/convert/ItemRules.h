#pragma once
#include "server/convert/Feed.h"

namespace lentix::server {

// Titles and descriptions read as a browser shows them (RenderHtml): the channel title and item
// titles on one line, descriptions in paragraphs.
TextFeed RenderTexts(MarkupFeed feed);

// The reader lists an item only when it has a title: one without gets the start of its text,
// else its link; an item with neither carries nothing to show and is dropped. An item without
// text keeps it empty, as its publisher wrote it.
void CompleteItems(TextFeed& feed);

}  // namespace lentix::server

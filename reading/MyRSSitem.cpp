/*
 * Stores an item's title and description already turned into plain text by HtmlToText, both at
 * construction and in each setter; the raw HTML is not kept.
 */
#include "reading/MyRSSitem.h"

#include "text/HtmlToText.h"

namespace lentix {

TMyRSSitem::TMyRSSitem(std::string_view rawTitle, std::string_view rawDescription) {
  SetTitle(rawTitle);
  SetDescription(rawDescription);
}

const std::string& TMyRSSitem::Title() const { return title_; }

const std::string& TMyRSSitem::Description() const { return description_; }

void TMyRSSitem::SetTitle(std::string_view raw) { title_ = HtmlToText(raw); }

void TMyRSSitem::SetDescription(std::string_view raw) { description_ = HtmlToText(raw); }

}  // namespace lentix

/*
 * Converts HTML to plain text with one parser per thread, which afterwards still holds the last
 * conversion's elements.
 */
#include "reading/HtmlToText.h"

thread_local std::unique_ptr<THTMLParser> SharedParser;

std::string HtmlToText(std::string_view raw) {
  // Freeing the old parser first releases its elements and arena before the new parser is built.
  SharedParser.reset();  // the previous conversion's elements go first
  SharedParser = std::make_unique<THTMLParser>();
  SharedParser->ClearElements();
  SharedParser->Scan(raw);
  SharedParser->Finish();
  // The first pass sums the text lengths, so result is reserved only once.
  std::size_t length = 0;
  for (const THTMLElement& element : SharedParser->Elements) {
    if (const auto* text = std::get_if<THTMLText>(&element)) {
      length += text->Text.size();
    }
  }
  std::string result;
  result.reserve(length);
  for (const THTMLElement& element : SharedParser->Elements) {
    if (const auto* text = std::get_if<THTMLText>(&element)) {
      result += text->Text;
    }
  }
  return result;
}

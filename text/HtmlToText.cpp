#include "text/HtmlToText.h"

#include <memory>

#include "text/HTMLParser.h"

namespace lentix {

namespace {
// The parser the conversions on this thread reuse, created by the first; it keeps no elements.
thread_local std::unique_ptr<THTMLParser> SharedParser;
}  // namespace

std::string HtmlToText(std::string_view raw) {
  if (!SharedParser) {
    SharedParser = std::make_unique<THTMLParser>();
  }
  std::string result;
  SharedParser->SendTextTo(&result);  // the text pieces go straight into result, kept nowhere else
  SharedParser->Scan(raw);
  SharedParser->Finish();
  SharedParser->SendTextTo(nullptr);
  return result;
}

}  // namespace lentix

#include "text/HtmlToText.h"

namespace lentix {

thread_local std::unique_ptr<THTMLParser> SharedParser;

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

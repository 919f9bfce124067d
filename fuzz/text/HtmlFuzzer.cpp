// The linear tokenizer must give exactly the elements of the step-by-step reference, also when
// the input arrives in two Scan calls with the elements cleared in between, and HtmlToText must
// join their texts.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "ElementRecord.h"
#include "ReferenceHtml.h"
#include "text/HtmlToText.h"

namespace lentix::test {

namespace {

void Check(bool same, std::string_view what, std::string_view html) {
  if (!same) {
    std::cerr << what << " differs for " << html.size() << " bytes\n";
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const std::vector<ElementRecord> expected = reference::Elements(html);
  Check(ParseRecords(html) == expected, "elements", html);

  // In two parts, with the elements of the first cleared in between.
  THTMLParser split;
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  split.Scan(html.substr(0, cut));
  const std::size_t cleared = split.Elements.size();
  split.ClearElements();
  split.Scan(html.substr(cut));
  split.Finish();
  Check(Records(split.Elements) == std::vector(expected.begin() + cleared, expected.end()),
        "elements scanned in two parts", html);

  std::string text;
  for (const ElementRecord& e : expected) {
    text += e.tag ? "" : e.nameOrText;
  }
  Check(HtmlToText(html) == text, "HtmlToText", html);
  return 0;
}

}  // namespace lentix::test

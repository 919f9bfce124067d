#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ElementRecord.h"

namespace lentix::test {

// The tokenizer and HTML-to-text written step by step from their rules, as repeated edits of
// strings, with no care for speed. The product's linear versions must give the same results.
namespace reference {

std::vector<ElementRecord> Elements(std::string_view html);
std::string HtmlToText(std::string_view html);

}  // namespace reference

}  // namespace lentix::test

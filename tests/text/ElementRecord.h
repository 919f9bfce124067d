#pragma once
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "text/HTMLParser.h"

namespace lentix::test {

// A plain copy of one element, so that the parser's result and the reference's compare directly.
struct ElementRecord {
  using Param = std::array<std::string, 3>;  // Raw, Key, Value

  bool tag = false;
  std::string raw;
  std::string nameOrText;  // a tag's Name, a text's Text
  std::vector<Param> params;

  bool operator==(const ElementRecord&) const = default;
};

std::vector<ElementRecord> Records(const std::vector<THTMLElement>& elements);
// The elements of html scanned at once by a new parser.
std::vector<ElementRecord> ParseRecords(std::string_view html);

// Shows control and non-ASCII bytes escaped, so failures are readable.
std::ostream& operator<<(std::ostream& out, const ElementRecord& record);

}  // namespace lentix::test

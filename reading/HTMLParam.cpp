/*
 * Splits one raw parameter at its first "=": href='x' gives Key HREF and Value x, and a=b=c gives
 * A and b=c.
 */
#include "reading/HTMLParam.h"

#include "reading/AsciiUpper.h"

void THTMLParam::Parse(std::string_view raw) {
  Raw = raw;
  Value.clear();
  std::string_view key = raw;
  if (std::size_t equals = raw.find('='); equals != std::string_view::npos) {
    std::string_view value = raw.substr(equals + 1);
    key = raw.substr(0, equals);
    // The size > 1 test keeps a lone quote, as in a=", as the value.
    if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    Value = value;
  }
  Key = AsciiUpper(key);
}

/*
 * Splits a tag parameter at its first "=" into an upper-cased key and a value losing one pair of
 * matching outer quotes: x='a b' gives key X and value a b.
 */
#include "text/HTMLParam.h"

namespace lentix {

void THTMLParam::Parse(std::string_view raw, TextArena& arena) {
  Raw = raw;
  Value = {};
  std::string_view key = Raw;
  if (std::size_t equals = Raw.find('='); equals != std::string_view::npos) {
    Value = Raw.substr(equals + 1);
    key = Raw.substr(0, equals);
    if (Value.size() > 1 && (Value.front() == '"' || Value.front() == '\'') &&
        Value.back() == Value.front()) {
      Value = Value.substr(1, Value.size() - 2);
    }
  }
  Key = arena.Upper(key);
}

}  // namespace lentix

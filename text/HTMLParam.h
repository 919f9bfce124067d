#pragma once
#include <string_view>

#include "text/TextArena.h"

namespace lentix {

// One parameter of a tag, such as href='x'. Its strings live in the parser's arena.
class THTMLParam {
 public:
  void Parse(std::string_view raw, TextArena& arena);  // raw lies in arena

  std::string_view Raw;
  std::string_view Key;    // the text before the first "=" (all of Raw without one), upper case
  std::string_view Value;  // the text after the first "=", without one pair of matching quotes
};

}  // namespace lentix

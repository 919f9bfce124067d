#pragma once
#include <span>
#include <string_view>

#include "text/HTMLParam.h"
#include "text/TextArena.h"

namespace lentix {

// One tag: its content between the angle brackets, split into a name and parameters. Its strings
// and parameters live in the parser's arena.
class THTMLTag {
 public:
  void Parse(std::string_view raw, TextArena& arena);  // raw lies in arena

  std::string_view Raw;   // the content as collected, without the angle brackets
  std::string_view Name;  // upper case, up to the first space: "B", "/P", "BR/", "!--", "!DOCTYPE"
  std::span<const THTMLParam> Params;
};

}  // namespace lentix

#pragma once
#include <string_view>

#include "text/TextArena.h"

namespace lentix {

// One text piece between two tags. Its strings live in the parser's arena.
class THTMLText {
 public:
  void Parse(std::string_view raw, TextArena& arena);  // raw lies in arena

  std::string_view Raw;   // exactly as collected
  std::string_view Text;  // cleaned: leading CR LF pairs gone, spaces collapsed, references decoded
};

}  // namespace lentix

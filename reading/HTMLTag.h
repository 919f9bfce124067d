#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reading/HTMLParam.h"

// One tag: its content between the angle brackets, split into a name and parameters.
class THTMLTag {
 public:
  void Parse(std::string_view raw);

  std::string Raw;   // the content as collected, without the angle brackets
  std::string Name;  // upper case, up to the first space: "B", "/P", "BR/", "!--", "!DOCTYPE"
  std::vector<THTMLParam> Params;
};

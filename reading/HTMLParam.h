#pragma once
#include <string>
#include <string_view>

// One parameter of a tag, such as href='x'.
class THTMLParam {
 public:
  void Parse(std::string_view raw);

  std::string Raw;
  std::string Key;    // the text before the first "=" (all of Raw without one), upper case
  std::string Value;  // the text after the first "=", without one pair of matching outer quotes
};

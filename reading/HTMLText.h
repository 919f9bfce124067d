#pragma once
#include <string>
#include <string_view>

// One text piece between two tags.
class THTMLText {
 public:
  void Parse(std::string_view raw);

  std::string Raw;   // exactly as collected
  std::string Text;  // cleaned: leading CR LF pairs gone, spaces collapsed, references decoded
};

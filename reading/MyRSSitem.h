#pragma once
#include <string>
#include <string_view>

namespace lentix {

// One feed item; its title and description are kept only as plain text.
class TMyRSSitem {
 public:
  TMyRSSitem(std::string_view rawTitle, std::string_view rawDescription);
  const std::string& Title() const;
  const std::string& Description() const;
  void SetTitle(std::string_view raw);
  void SetDescription(std::string_view raw);

 private:
  std::string title_;
  std::string description_;
};

}  // namespace lentix

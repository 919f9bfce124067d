#pragma once
#include <string>
#include <string_view>

#include "text/TextArena.h"

namespace lentix {

// The bytes a scanner has collected since its last element. While they lie side by side in the
// scanned input, which the scanner keeps in its arena, they are only a view of it; bytes that are
// not (after a dropped byte, or across two inputs) are copied into a buffer of their own.
class PendingBytes {
 public:
  void Append(const char* from, const char* to);
  std::string_view View() const { return owned_ ? std::string_view(copy_) : view_; }
  bool Empty() const { return View().empty(); }
  // The bytes, valid as long as arena's contents.
  std::string_view Kept(TextArena& arena) const { return owned_ ? arena.Copy(copy_) : view_; }
  // Takes a copy of viewed bytes, before the arena they lie in is released.
  void Own();
  void Clear();

 private:
  std::string_view view_;
  std::string copy_;
  bool owned_ = false;
};

}  // namespace lentix

/*
 * Keeps pending bytes as a view while each new run starts where the last one ended, and switches
 * to an owned copy at the first gap; Clear returns to view mode.
 */
#include "text/PendingBytes.h"

namespace lentix {

void PendingBytes::Append(const char* from, const char* to) {
  if (from == to) {
    return;
  }
  if (!owned_ && view_.empty()) {
    view_ = std::string_view(from, to - from);
  } else if (!owned_ && view_.data() + view_.size() == from) {
    view_ = std::string_view(view_.data(), view_.size() + (to - from));
  } else {
    Own();
    copy_.append(from, to);
  }
}

void PendingBytes::Own() {
  if (!owned_) {
    copy_.assign(view_);
    view_ = {};
    owned_ = true;
  }
}

void PendingBytes::Clear() {
  view_ = {};
  copy_.clear();
  owned_ = false;
}

}  // namespace lentix

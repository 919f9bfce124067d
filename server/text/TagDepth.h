#pragma once
#include <cstddef>
#include <string_view>

namespace lentix::server {

// The element depth a browser would build, estimated to refuse hostile nesting: each start tag of
// an element that takes content opens a level; an end tag closes the levels up to the innermost
// open element of its name, and nothing when none is open. Only "</" and a letter make an end
// tag: the tokenizer drops "</>" and makes a comment of "</ x". Stops counting past `limit`.
size_t TagDepthBound(std::string_view html, size_t limit);

}  // namespace lentix::server

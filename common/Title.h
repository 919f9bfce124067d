#pragma once

namespace lentix {

// The program's title: the application title, the main window's caption, the first line of the
// help text, and the name of the single-instance socket.
inline constexpr const char* kTitle = "Lentix 2.1";

}  // namespace lentix

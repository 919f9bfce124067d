#pragma once
#include <optional>

namespace lentix {

// What the window manager adds around a screen's client area, in pixels.
struct WindowFrame {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The frame the running window manager gives a new top-level window, asked of it before any
// screen is shown (on X: _NET_REQUEST_FRAME_EXTENTS on an unmapped window, answered within a
// bounded wait). None when there is no window manager, when it does not answer that request, or
// on a platform other than X. Asked once per run: a window manager keeps its frame.
std::optional<WindowFrame> WindowManagerFrame();

}  // namespace lentix

/*
 * Asks the X window manager, through its own XCB connection, what frame it would put around a new
 * top-level window. On any platform other than xcb, on connection failure, or when no EWMH manager
 * that supports _NET_REQUEST_FRAME_EXTENTS is found, the answer is empty. Otherwise it creates an
 * unmapped 1×1 probe window that listens for property changes, sends the frame request to the root
 * window, and waits within kAnswerWait for _NET_FRAME_EXTENTS to appear on the probe. That
 * property must hold exactly four values. The result is computed once and kept in a static for the
 * rest of the run.
 */
#include "app/WindowFrame.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace lentix {

namespace {

// A window manager answers at once; the bound only keeps a hung one from stalling the start.
constexpr std::chrono::milliseconds kAnswerWait{3000};
// _NET_FRAME_EXTENTS holds four cardinals; any other count gives no frame.
constexpr int kFrameValues = 4;  // left, right, top, bottom

// XCB replies and events are malloc'ed and must be released with free.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The atom is interned with only_if_exists 0, so a missing name is created; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<std::uint32_t> Values(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t property, xcb_atom_t type) {
  // Reads up to 1024 32-bit units from offset 0; a missing reply or any format other than 32 gives
  // an empty list.
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
  if (reply == nullptr || reply->format != 32) {
    return {};
  }
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, so 16 bytes give four values.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return {data, data + count};
}

// A window manager is running (it names its check window on the root) and answers requests
// for frame extents.
bool AnswersFrameRequests(xcb_connection_t* connection, xcb_window_t root) {
  // An empty _NET_SUPPORTING_WM_CHECK on the root means no EWMH window manager is running.
  if (Values(connection, root, Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
          .empty()) {
    return false;
  }
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  for (const std::uint32_t atom :
       Values(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
    if (atom == request) {
      return true;
    }
  }
  return false;
}

// Waits, within the bound, for the property to be set on the window.
bool WaitForProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  // Waits on the connection's socket so the loop sleeps until data arrives instead of spinning.
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (true) {
    // Queued events are drained first; any event other than the awaited property change is freed
    // and dropped.
    while (const ReplyPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      // Masking with 0x7F clears the bit set on events sent through SendEvent, so those match as
      // well.
      if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == window && notify->atom == property) {
          return true;
        }
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Stops on the deadline, a broken connection, or a poll that times out or fails.
    if (left.count() <= 0 || xcb_connection_has_error(connection) != 0 ||
        poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
  }
}

std::optional<WindowFrame> AskWindowManager() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    return std::nullopt;
  }
  // xcb_connect fills in the screen named by DISPLAY, and the loop below walks the roots list to
  // reach it.
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, Disconnect> connection(
      xcb_connect(nullptr, &screenNumber));
  if (xcb_connection_has_error(connection.get()) != 0) {
    return std::nullopt;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
    xcb_screen_next(&screens);
  }
  if (screens.rem == 0) {
    return std::nullopt;
  }
  const xcb_window_t root = screens.data->root;
  if (!AnswersFrameRequests(connection.get(), root)) {
    return std::nullopt;
  }
  // An ordinary top-level window, never mapped: the frame it would get is the screens' frame.
  const xcb_window_t probe = xcb_generate_id(connection.get());
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Only property changes are selected on the probe, so the answer arrives as a property notify
  // event.
  xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &events);
  xcb_client_message_event_t request;
  std::memset(&request, 0, sizeof request);
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = probe;
  request.type = Atom(connection.get(), "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection.get(), "_NET_FRAME_EXTENTS");
  // The client message goes to the root with the substructure masks, which is how EWMH window
  // managers receive requests.
  xcb_send_event(connection.get(), 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  // The flush sends the request before the wait starts; without it the manager would never see it.
  xcb_flush(connection.get());
  std::optional<WindowFrame> frame;
  if (WaitForProperty(connection.get(), probe, extents)) {
    const std::vector<std::uint32_t> values =
        Values(connection.get(), probe, extents, XCB_ATOM_CARDINAL);
    if (values.size() == kFrameValues) {
      frame = WindowFrame{static_cast<int>(values[0]), static_cast<int>(values[1]),
                          static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
  }
  // The probe is destroyed whether or not an answer came.
  xcb_destroy_window(connection.get(), probe);
  xcb_flush(connection.get());
  return frame;
}

}  // namespace

std::optional<WindowFrame> WindowManagerFrame() {
  // A function-local static is set up once, even with several threads, so the window manager is
  // asked at most once.
  static const std::optional<WindowFrame> kFrame = AskWindowManager();
  return kFrame;
}

}  // namespace lentix

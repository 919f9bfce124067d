#!/usr/bin/env python3
"""The real reader under a window manager (run by under_window_manager.py): main screen, feed
choice, a download, the reading screen and the full text view, each with its frame on the display
and nothing cut at the bottom: the reading screen's text area and the full text view's text reach
into the last rows of the client area, which lie on the display.
Exit codes: 0 passed, 1 failed, 77 no X display (skipped).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import display  # noqa: E402
import road  # noqa: E402
import session  # noqa: E402
from display import Screenshot, until, wait_window  # noqa: E402

MEMO = (225, 255, 255)  # background of the reading screen's and the full view's text
EXPAND = (1, 168, 36, 36)  # the reading screen's expand button at its design bounds


class ClientWindow(display.Window):
    """A window whose position is its client area's on the root: under a reparenting window
    manager xdotool adds the frame's offset twice, xwininfo reads the absolute position."""

    def __init__(self, wid):
        super().__init__(wid)
        text = display.run("xwininfo", "-id", wid).decode()
        fields = dict(line.strip().split(":", 1) for line in text.splitlines() if ":" in line)
        self.x = int(fields["Absolute upper-left X"])
        self.y = int(fields["Absolute upper-left Y"])


display.Window = ClientWindow  # wait_window() and the road's steps build windows through it


def frame_extents(window):
    """left, right, top, bottom the window manager added around the window."""
    text = display.run("xprop", "-id", window.id, "_NET_FRAME_EXTENTS").decode()
    if "=" not in text:
        return None
    return tuple(int(value) for value in text.split("=", 1)[1].split(","))


def check_on_display(window, what):
    left, right, top, bottom = until(f"the frame of the {what}", lambda: frame_extents(window), 15)
    width, height = (int(v) for v in display.run("xdotool", "getdisplaygeometry").split())
    assert top > 0, f"{what}: no title bar, is the window manager running?"
    frame = (window.x - left, window.y - top, window.x + window.width + right,
             window.y + window.height + bottom)
    assert frame[0] >= 0 and frame[1] >= 0 and frame[2] <= width and frame[3] <= height, \
        f"{what}: frame {frame} on a display of {width} x {height}"


def check_text_reaches_bottom(window, what, x, gap):
    """The text area's background shows in its last rows, `gap` (its design distance to the
    bottom of the client area) above the bottom: the client area holds the whole text area."""
    def shown():
        shot = Screenshot()
        bottom = window.y + window.height - gap
        return any(shot.pixel(window.x + x, y) == MEMO for y in range(bottom - 8, bottom))

    until(f"the {what}'s text area down to its bottom", shown, 15)


class ReaderUnderWindowManager(road.Road):
    def run(self):
        self.server, self.port = road.services.start_server(
            self.args.server, self.args.feeds, self.artefact("lentix-server.log"), self.environment)
        self.reader = road.services.prepare_reader(self.args.lentix, self.folder, self.port,
                                                   road.FEEDS)
        main, menu_height = self.start_reader()
        check_on_display(main, "main screen")
        choice = self.open_feed_choice(main, menu_height)
        check_on_display(choice, "feed choice screen")
        reading = self.download(choice, main.height - menu_height)
        check_on_display(reading, "reading screen")
        check_text_reaches_bottom(reading, "reading screen", 120, 0)
        self.shoot("reading-screen.png", reading.box())
        left, top, width, height = EXPAND
        grown = max(reading.height - 210, 0)
        reading.click(left + width // 2, top + grown + height // 2)
        full = until("the full text view", lambda: self.full_view(reading), 15)
        check_on_display(full, "full text view")
        check_text_reaches_bottom(full, "full text view", 120, 210 - 192)
        self.shoot("full-text-view.png", full.box())
        display.keys("Escape")
        until("the full text view closed", lambda: self.full_view(reading) is None, 15)

    @staticmethod
    def full_view(reading):
        """The second visible window titled "Lentix" (the reading screen is the first)."""
        ids = [wid for wid in display.visible_windows("Lentix") if wid != reading.id]
        return ClientWindow(ids[0]) if ids else None


def main():
    return session.run(__doc__, ("--lentix", "--server", "--feeds", "--artefacts"),
                       ReaderUnderWindowManager)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except subprocess.TimeoutExpired as error:
        print(error)
        sys.exit(1)

#!/usr/bin/env python3
"""End to end, as a person would: the real reader in a folder of its own, the real compression
server on loopback, clicked through under X — read button, a feed, "scarica", the reading screen,
a title — then a second start and the exit button.

Clicks land on the components' design bounds as the screens fit them to the work area; what
happened is checked on the files the reader keeps, on the screen's pixels and on its text.
Exit codes: 0 passed, 1 failed, 77 no X display (skipped).
"""

import os
import sys

import display
import documents
import services
import session
from display import Screenshot, until, wait_window

FEEDS = [("Bollettino", "bollettino.xml"), ("Cronaca di quartiere", "cronaca.xml")]
CHOSEN = 1  # not the entry selected on opening: the click on the list must count
TITLE_CLICKED = 1
PANEL = (255, 240, 225)  # the main screen's panel
BLACK = (0, 0, 0)
ROW = 40  # height of a row of the feed list and of the title list
# Design figures of what is clicked: the screens move them as they fit themselves to the screen.
IMAGE_BUTTON = 58  # main screen: exit (left edge 8), read feeds (centred); top 2 on the panel
LIST_HEIGHT = 121  # feed choice list: grows by the work area's height beyond 210
BUTTON1 = (8, 100, 32)  # "scarica": left edge, width, height; hangs 1 pixel below the list


class Road:
    def __init__(self, args, workdir):
        self.artefacts = args.artefacts
        self.environment = services.child_environment(os.path.join(workdir, "run"))
        os.mkdir(os.path.join(workdir, "run"), 0o700)
        self.folder = os.path.join(workdir, "reader")
        self.args = args
        self.server = self.port = self.reader = self.lentix = None
        self.publisher_items = documents.items(
            open(os.path.join(args.feeds, FEEDS[CHOSEN][1]), "rb").read())

    def artefact(self, name):
        return os.path.join(self.artefacts, name)

    def shoot(self, name, box=None):
        Screenshot().save(self.artefact(name), box)

    def stop(self):
        for process in (self.lentix, self.server):
            if process is not None:
                process.stop()

    def run(self):
        self.server, self.port = services.start_server(
            self.args.server, self.args.feeds, self.artefact("lentix-server.log"), self.environment)
        self.reader = services.prepare_reader(self.args.lentix, self.folder, self.port, FEEDS)
        main, menu_height = self.start_reader()
        work_area_height = main.height - menu_height
        choice = self.open_feed_choice(main, menu_height)
        reading = self.download(choice, work_area_height)
        self.show_title(reading)
        self.check_offline_copy()
        self.start_again(main, menu_height)
        self.exit(main, menu_height)

    def start_reader(self):
        print("start: the main screen", flush=True)
        self.lentix = services.Process([self.reader], self.artefact("lentix.log"),
                                       self.environment, cwd=self.folder)
        main = wait_window("Lentix 2.1")
        # The panel lies under the menu bar, inside a one-pixel border.
        menu_height = until("the main screen painted", lambda: self.panel_top(main), 15) - 1
        self.shoot("01-main.png")
        return main, menu_height

    @staticmethod
    def panel_top(main):
        column = Screenshot().column(main.x + 3, main.y, main.y + main.height)
        return column.index(PANEL) if PANEL in column else None

    @staticmethod
    def main_in_front(main, menu_height):
        """The main screen's panel shows left of its buttons (the other screens lie on top of it
        when they are in front)."""
        return Screenshot().pixel(main.x + 3, main.y + menu_height + 100) == PANEL

    def open_feed_choice(self, main, menu_height):
        print("read button: the feed choice screen", flush=True)
        main.click(main.width // 2, menu_height + 2 + IMAGE_BUTTON // 2)
        choice = wait_window("Scelta RSS")
        assert choice.box() == main.box(), f"feed choice at {choice.box()}, main at {main.box()}"
        until("the feed choice screen painted over the main screen",
              lambda: not self.main_in_front(main, menu_height), 15)
        self.shoot("02-choice.png")
        return choice

    def download(self, choice, work_area_height):
        name = FEEDS[CHOSEN][0]
        print(f'"{name}", then "scarica": the reading screen', flush=True)
        choice.click(120, 1 + ROW * CHOSEN + ROW // 2)
        left, width, height = BUTTON1
        choice.click(left + width // 2, LIST_HEIGHT + work_area_height - 210 + 1 + height // 2)
        reading = wait_window("Lentix")
        until("the offline copy", lambda: os.path.exists(self.copy_path()), 15)
        until("tmpinfile deleted", lambda: not os.path.exists(self.tmpinfile()), 15)
        self.check_title_rows(reading)
        self.shoot("03-reading.png")
        return reading

    def copy_path(self):
        return os.path.join(self.folder, "oldRSS", FEEDS[CHOSEN][0] + ".xml")

    def tmpinfile(self):
        return os.path.join(self.folder, "tmpinfile")

    @staticmethod
    def layout(reading):
        """The reading screen's list height and text area top: both follow half the height the
        screen has beyond its design."""
        half = max(reading.height - 210, 0) // 2
        return 97 + half, 119 + half

    def check_title_rows(self, reading):
        """One row per item, each with its 2-pixel black top line, in the column between the item
        bitmap and the title text."""
        list_height, _ = self.layout(reading)
        expected = min(len(self.publisher_items), (list_height - 4) // ROW + 1)

        def line_tops():
            column = Screenshot().column(reading.x + 37, reading.y, reading.y + list_height)
            tops = [y for y in range(1, len(column) - 1)
                    if column[y - 1] != BLACK and column[y] == BLACK and column[y + 1] == BLACK]
            return tops if len(tops) == expected else None

        tops = until(f"{expected} title rows", line_tops, 15)
        assert tops == [tops[0] + ROW * row for row in range(expected)], f"row lines at {tops}"

    def show_title(self, reading):
        title, description = self.publisher_items[TITLE_CLICKED]
        print(f'title "{title}": its text', flush=True)
        reading.click(120, 1 + ROW * TITLE_CLICKED + ROW // 2)
        _, memo_top = self.layout(reading)

        def memo_written():
            # Dark pixels of text where the text area's first lines start.
            shot = Screenshot()
            return any(sum(shot.pixel(reading.x + x, reading.y + y)) < 200
                       for x in range(44, 194) for y in range(memo_top + 4, memo_top + 44))

        until("text in the text area", memo_written, 15)
        self.shoot("04-item.png")
        self.shoot("reading-screen.png", reading.box())
        # The text area's whole text, through the clipboard.
        expected = f"{title}\n=============\n{description}"
        reading.click(40 + 20, memo_top + 20)

        def copied():
            display.keys("ctrl+a", "ctrl+c")
            return display.clipboard() == expected

        try:
            until("the item's text in the text area", copied, 15)
        except display.DisplayError:
            raise AssertionError(f"text area holds {display.clipboard()!r}, expected {expected!r}")

    def check_offline_copy(self):
        print("offline copy: the server's document", flush=True)
        feed_url = f"http://127.0.0.1:{self.port}/feeds/{FEEDS[CHOSEN][1]}"
        expected = documents.stored_copy(documents.server_reply(self.port, feed_url))
        stored = open(self.copy_path(), "rb").read()
        assert stored == expected, "the offline copy differs from the server's document"
        titles = [title for title, _ in documents.items(stored)]
        assert titles == [title for title, _ in self.publisher_items], titles
        assert not os.path.exists(self.tmpinfile())

    def start_again(self, main, menu_height):
        print("second start: ends at once, the first copy comes to the front", flush=True)
        second = services.Process([self.reader], self.artefact("lentix-second.log"),
                                  self.environment, cwd=self.folder)
        code = second.wait(5)
        second.stop()
        assert code == 0, f"second start: exit code {code}"
        assert self.lentix.running(), "the first copy ended"
        count = len(display.visible_windows("Lentix 2.1"))
        assert count == 1, f"{count} main windows"
        until("the main screen in front", lambda: self.main_in_front(main, menu_height), 15)
        self.shoot("05-second-start.png")

    def exit(self, main, menu_height):
        print('"Esci": the reader ends', flush=True)
        main.click(8 + IMAGE_BUTTON // 2, menu_height + 2 + IMAGE_BUTTON // 2)
        code = self.lentix.wait(15)
        assert code == 0, f"exit code {code}" if code is not None else "the reader did not end"


def main():
    return session.run(__doc__, ("--lentix", "--server", "--feeds", "--artefacts"), Road)


if __name__ == "__main__":
    sys.exit(main())

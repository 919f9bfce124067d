#!/usr/bin/env python3
"""The installed reader from its first start, as a new user meets it: `cmake --install`, then
`lentix-launch --server <a local lentix-server>`. The new folder gets the starting settings (the
server given, a few real feeds); on the feed list screen the user adds a feed of the local
server, goes back, and downloads it from the feed choice screen.
Exit codes: 0 passed, 1 failed, 77 no X display (skipped).
"""

import os
import subprocess
import sys

import display
import services
import session
from display import Screenshot, until, wait_window

FEED = ("Bollettino", "bollettino.xml")
STARTING_FEEDS = 4  # the installed starting settings list four real feeds
ROW = 40
IMAGE_BUTTON = 58
LIST_HEIGHT = 121
BUTTON1 = (8, 100, 32)
PANEL = (255, 240, 225)


def menu_titles(window, menu_height):
    shot = Screenshot()
    middle = window.y + menu_height // 2
    return [x - window.x for x in display.word_centres(shot, window.x, window.x + window.width,
                                                          middle - 3, middle + 4)]


class FirstStart:
    def __init__(self, args, workdir):
        self.args = args
        self.artefacts = args.artefacts
        self.prefix = os.path.join(workdir, "prefix")
        home = os.path.join(workdir, "home")
        os.makedirs(home)
        os.mkdir(os.path.join(workdir, "run"), 0o700)
        self.environment = services.child_environment(os.path.join(workdir, "run"))
        self.environment["HOME"] = home
        self.environment.pop("XDG_DATA_HOME", None)
        self.folder = os.path.join(home, ".local", "share", "lentix")
        self.server = self.reader = None
        self.port = None

    def artefact(self, name):
        return os.path.join(self.artefacts, name)

    def settings(self):
        with open(os.path.join(self.folder, "Lentix.ini"), "rb") as ini:
            return ini.read().decode()

    def stop(self):
        for process in (self.reader, self.server):
            if process is not None:
                process.stop()

    def run(self):
        install = subprocess.run(["cmake", "--install", self.args.build, "--prefix", self.prefix,
                                  "--component", "reader"], capture_output=True, timeout=60)
        assert install.returncode == 0, install.stderr.decode(errors="replace")
        self.server, self.port = services.start_server(
            self.args.server, self.args.feeds, self.artefact("lentix-server.log"), self.environment)
        address = f"http://127.0.0.1:{self.port}/"
        print(f"first start: lentix-launch --server {address}", flush=True)
        self.reader = services.Process(
            [os.path.join(self.prefix, "bin", "lentix-launch"), "--server", address],
            self.artefact("lentix.log"), self.environment)
        main = wait_window("Lentix 2.1")
        menu_height = until("the main screen painted", lambda: self.panel_top(main), 15) - 1
        Screenshot().save(self.artefact("01-first-start.png"))

        settings = self.settings()
        assert settings.startswith(f"[sito]\r\nurl={address}\r\n\r\n[urls]\r\n"), settings
        assert settings.count("=https://") == STARTING_FEEDS, settings

        feed_url = f"{address}feeds/{FEED[1]}"
        self.add_feed(main, menu_height, feed_url)
        self.download(main, menu_height)

        # A later start keeps the user's settings: the starting file never replaces them.
        before = self.settings()
        subprocess.run([os.path.join(self.prefix, "lib", "lentix", "lentix-setup"),
                        os.path.join(self.folder, "Lentix.ini"), "--starting",
                        os.path.join(self.prefix, "share", "lentix", "Lentix.ini")], check=True)
        assert self.settings() == before

    @staticmethod
    def panel_top(main):
        column = Screenshot().column(main.x + 3, main.y, main.y + main.height)
        return column.index(PANEL) if PANEL in column else None

    def add_feed(self, main, menu_height, feed_url):
        print('"Edit", "Gestisci URLs": the feed list screen', flush=True)
        titles = until("the menu titles", lambda: menu_titles(main, menu_height), 15)
        assert len(titles) == 2, f"menu titles at {titles}"
        under_menu = (main.x + titles[1], main.y + menu_height + 12)
        closed = Screenshot().pixel(*under_menu)
        main.click(titles[1], menu_height // 2)
        # The keys go to the menu once it is open over the screen (it grabs the keyboard then).
        until("the Edit menu open", lambda: Screenshot().pixel(*under_menu) != closed, 15)
        display.keys("Down", "Return")
        feeds = wait_window("Settaggi")
        print(f'"{FEED[0]}" = {feed_url}, then "add"', flush=True)
        feeds.click(56 + 70, menu_height + 10)
        display.type_text(FEED[0])
        feeds.click(16 + 90, menu_height + 22 + 10)
        display.type_text(feed_url)
        feeds.click(204 + 17, menu_height + 10)
        until("the feed in Lentix.ini",
              lambda: f"\r\n{FEED[0]}={feed_url}\r\n" in self.settings(), 15)
        Screenshot().save(self.artefact("02-added.png"))
        print('"back": the main screen', flush=True)
        back = until("the feed list's menu", lambda: menu_titles(feeds, menu_height), 15)
        feeds.click(back[0], menu_height // 2)
        until("the main screen in front",
              lambda: Screenshot().pixel(main.x + 3, main.y + menu_height + 100) == PANEL, 15)

    def download(self, main, menu_height):
        print(f'read button, "{FEED[0]}", "scarica": the reading screen', flush=True)
        main.click(main.width // 2, menu_height + 2 + IMAGE_BUTTON // 2)
        choice = wait_window("Scelta RSS")
        row = STARTING_FEEDS  # added after the starting feeds
        choice.click(120, ROW * row + ROW // 2)
        left, width, height = BUTTON1
        work_area_height = main.height - menu_height
        choice.click(left + width // 2, LIST_HEIGHT + work_area_height - 210 + 1 + height // 2)
        copy = os.path.join(self.folder, "oldRSS", FEED[0] + ".xml")
        until("the offline copy", lambda: os.path.exists(copy), 15)
        wait_window("Lentix")
        Screenshot().save(self.artefact("03-downloaded.png"))


def main():
    return session.run(__doc__, ("--build", "--server", "--feeds", "--artefacts"), FirstStart)


if __name__ == "__main__":
    sys.exit(main())

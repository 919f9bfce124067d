"""The X display as a person sees it: windows found by title, clicks, keys, screenshots, clipboard.

There is no window manager under Xvfb: windows sit where the program puts them, and a click goes
to whatever window lies under the pointer.
"""

import re
import struct
import subprocess
import time
import zlib

COMMAND_SECONDS = 10


class DisplayError(Exception):
    pass


def run(*command, stdin=None):
    """Runs one X client; its output as bytes. Every call is bounded in time."""
    done = subprocess.run(command, input=stdin, capture_output=True, timeout=COMMAND_SECONDS)
    if done.returncode != 0:
        raise DisplayError(f"{' '.join(command)}: exit {done.returncode}: "
                           f"{done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def available():
    try:
        run("xdotool", "getdisplaygeometry")
        return True
    except (DisplayError, subprocess.TimeoutExpired):
        return False


def until(what, probe, seconds):
    """Polls probe() until it returns something true; fails naming what it waited for."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise DisplayError(f"waited {seconds} s for {what}")
        time.sleep(0.1)


def visible_windows(title):
    """The ids of the mapped windows whose title is exactly `title`."""
    pattern = "^" + re.escape(title) + "$"
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                          capture_output=True, timeout=COMMAND_SECONDS)
    # xdotool exits 1 when nothing matches.
    return done.stdout.decode().split()


class Window:
    def __init__(self, wid):
        self.id = wid
        text = run("xdotool", "getwindowgeometry", "--shell", wid).decode()
        fields = dict(line.split("=", 1) for line in text.split())
        self.x, self.y = int(fields["X"]), int(fields["Y"])
        self.width, self.height = int(fields["WIDTH"]), int(fields["HEIGHT"])

    def box(self):
        return (self.x, self.y, self.width, self.height)

    def click(self, x, y):
        """A left click at (x, y) in the window's client coordinates."""
        run("xdotool", "mousemove", "--sync", str(self.x + x), str(self.y + y), "click", "1")


def wait_window(title, seconds=15):
    ids = until(f'a window titled "{title}"', lambda: visible_windows(title), seconds)
    if len(ids) != 1:
        raise DisplayError(f'{len(ids)} windows titled "{title}"')
    return Window(ids[0])


def keys(*names):
    run("xdotool", "key", "--clearmodifiers", *names)


def clipboard():
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          timeout=COMMAND_SECONDS)
    return done.stdout.decode(errors="replace") if done.returncode == 0 else ""


class Screenshot:
    """The whole screen, with its pixels readable."""

    def __init__(self):
        self.ppm = run("import", "-window", "root", "-depth", "8", "ppm:-")
        # Binary PPM: "P6", width, height, maximum value, one whitespace byte, then RGB triples.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", self.ppm)
        if header is None or header.group(3) != b"255":
            raise DisplayError("unexpected screenshot format")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.pixels = memoryview(self.ppm)[header.end():]

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])

    def column(self, x, top, bottom):
        return [self.pixel(x, y) for y in range(top, bottom)]

    def save(self, path, box=None):
        """Writes the screen, or the part of it in box (x, y, width, height), as a PNG file."""
        x, y, width, height = box or (0, 0, self.width, self.height)
        rows = b"".join(b"\0" + self.pixels[3 * ((y + row) * self.width + x):][:3 * width]
                        for row in range(height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data)))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
            out.write(chunk(b"IEND", b""))


def type_text(text):
    """Types text into whatever window has the keyboard (the one under the pointer)."""
    run("xdotool", "type", "--delay", "20", text)


def word_centres(shot, left, right, top, bottom, gap=6):
    """The x centres of the dark words on a band of the screen (a menu bar's titles): columns
    holding a dark pixel, grouped where fewer than `gap` light columns part them."""
    dark = [x for x in range(left, right)
            if any(sum(shot.pixel(x, y)) < 300 for y in range(top, bottom))]
    words = []
    for x in dark:
        if words and x - words[-1][1] <= gap:
            words[-1][1] = x
        else:
            words.append([x, x])
    return [(first + last) // 2 for first, last in words]

#!/usr/bin/env python3
"""Draws the reader's built-in pictures and writes them as 8-bit (palette) BMP files.

Run from anywhere: python3 resources/draw_images.py [FOLDER]  (writes into resources/images/,
or into FOLDER when given).
Only the Python standard library is used; the shapes are plain geometry, tested per pixel
centre, so the output is the same on every machine.
"""
import math
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")


class Canvas:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def fill(self, inside, color):
        """Paints every pixel whose centre satisfies inside(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = color

    def shade(self, inside, color_at):
        """Like fill, with a colour computed from the pixel row (gradients)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = color_at(y)

    def write_bmp(self, name):
        palette = []
        for row in self.pixels:
            for color in row:
                if color not in palette:
                    palette.append(color)
        if len(palette) > 256:
            raise ValueError(f"{name}: {len(palette)} colours do not fit a palette")
        index = {color: i for i, color in enumerate(palette)}
        palette += [(0, 0, 0)] * (256 - len(palette))
        stride = (self.width + 3) & ~3
        rows = b""
        for row in reversed(self.pixels):  # BMP rows run bottom-up
            data = bytes(index[c] for c in row)
            rows += data + b"\0" * (stride - self.width)
        header_size = 14 + 40 + 256 * 4
        file_header = struct.pack("<2sIHHI", b"BM", header_size + len(rows), 0, 0, header_size)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 8, 0, len(rows),
                           2835, 2835, 256, 0)
        colors = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
        with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
            f.write(file_header + info + colors + rows)


# ---- shapes: predicates over a point ----

def rounded_rect(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def ring(cx, cy, inner, outer, start_deg=0.0, end_deg=360.0):
    """Part of an annulus; angles counted clockwise from the positive x axis (screen y down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not inner <= d <= outer:
            return False
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start_deg <= angle <= end_deg
    return inside


def disc(cx, cy, r):
    return ring(cx, cy, -1, r)


def segment(x1, y1, x2, y2, width):
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def rotated(shape, cx, cy, degrees):
    """The shape turned clockwise by degrees about (cx, cy)."""
    a = math.radians(-degrees)
    c, s = math.cos(a), math.sin(a)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * c - dy * s, cy + dx * s + dy * c)
    return inside


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def scaled(shape, factor, cx, cy):
    return lambda x, y: shape(cx + (x - cx) / factor, cy + (y - cy) / factor)


# ---- colours ----

def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def gradient(top_color, bottom_color, top, bottom):
    return lambda y: mix(top_color, bottom_color, min(1.0, max(0.0, (y - top) / (bottom - top))))


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
PANEL = (255, 240, 225)  # the main screen's panel colour
ORANGE = (255, 128, 0)
RED = (208, 24, 24)
NAVY = (0, 0, 64)
BLUE = (40, 90, 200)
GREEN = (30, 150, 60)


# ---- glyphs drawn from strokes, in a 0..1 box ----

def question_mark(cx, cy, size, width):
    r = size * 0.26
    top = cy - size * 0.5 + r
    return union(
        ring(cx, top, r - width / 2, r + width / 2, 180, 360),
        ring(cx, top, r - width / 2, r + width / 2, 0, 60),
        segment(cx + r * 0.5, top + r * 0.87, cx, top + r * 1.6, width),
        segment(cx, top + r * 1.6, cx, top + r * 2.1, width),
        disc(cx, cy + size * 0.5 - width * 0.6, width * 0.62),
    )


def rss_symbol(left, bottom, size):
    """The feed symbol: a dot in the bottom-left corner and two quarter rings around it."""
    unit = size / 8.0
    cx, cy = left + unit * 1.1, bottom - unit * 1.1
    return union(
        disc(cx, cy, unit * 1.1),
        ring(cx, cy, unit * 3.0, unit * 4.6, 270, 360),
        ring(cx, cy, unit * 5.9, unit * 7.5, 270, 360),
    )


def cross(cx, cy, size, width):
    h = size / 2
    return union(segment(cx - h, cy - h, cx + h, cy + h, width),
                 segment(cx - h, cy + h, cx + h, cy - h, width))


def arrow_left(cx, cy, size):
    """A thick arrow pointing left, centred on (cx, cy)."""
    h = size / 2
    return polygon([(cx - h, cy), (cx - h * 0.05, cy - h * 0.8), (cx - h * 0.05, cy - h * 0.32),
                    (cx + h, cy - h * 0.32), (cx + h, cy + h * 0.32), (cx - h * 0.05, cy + h * 0.32),
                    (cx - h * 0.05, cy + h * 0.8)])


# Letters of the banner on a 5 x 7 grid.
FONT = {
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "N": ["X...X", "XX..X", "X.X.X", "X.X.X", "X..XX", "X...X", "X...X"],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "I": ["XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"],
    "X": ["X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"],
    "2": [".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"],
    "1": ["..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    ".": [".", ".", ".", ".", ".", ".", "X"],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "B": ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    " ": ["..", "..", "..", "..", "..", "..", ".."],
}


def text(canvas, left, top, string, scale, color):
    x = left
    for ch in string:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, cell in enumerate(row):
                if cell == "X":
                    for py in range(top + gy * scale, top + (gy + 1) * scale):
                        for px in range(x + gx * scale, x + (gx + 1) * scale):
                            canvas.pixels[py][px] = color
        x += (len(glyph[0]) + 1) * scale
    return x


def text_width(string, scale):
    return sum((len(FONT[ch][0]) + 1) * scale for ch in string) - scale


# ---- the pictures ----

def button(name, base, glyph, pressed):
    """A 57 x 57 button face: a rounded, shaded plate with a white glyph. The pressed face is
    darker, lit from below and its glyph sits one pixel lower and to the right."""
    c = Canvas(57, 57, PANEL)
    plate = rounded_rect(1, 1, 56, 56, 10)
    light, dark = mix(base, WHITE, 0.45), mix(base, BLACK, 0.35)
    c.fill(plate, mix(base, BLACK, 0.55))
    inner = rounded_rect(3, 3, 54, 54, 8)
    if pressed:
        c.shade(inner, gradient(dark, base, 3, 54))
        c.fill(shifted(glyph, 1, 1), mix(WHITE, base, 0.2))
    else:
        c.shade(inner, gradient(light, base, 3, 54))
        c.fill(shifted(glyph, 1, 1), mix(base, BLACK, 0.5))
        c.fill(glyph, WHITE)
    c.write_bmp(name)


def main_buttons():
    close_glyph = cross(28.5, 28.5, 22, 7)
    rss_glyph = rss_symbol(15, 42, 27)
    question_glyph = question_mark(28.5, 28.5, 34, 7)
    for name, base, glyph in (("CLOSE", RED, close_glyph), ("RSS", ORANGE, rss_glyph),
                              ("QUESTION", (30, 40, 140), question_glyph)):
        up_name = "CLOSEUP" if name == "CLOSE" else name + "_UP"
        button(name, base, glyph, pressed=True)
        button(up_name, base, glyph, pressed=False)


def packet():
    """A parcel seen from above and in front, tied with a string."""
    c = Canvas(32, 32, WHITE)
    brown, light, dark = (196, 140, 72), (226, 180, 112), (150, 98, 44)
    c.fill(polygon([(3, 11), (16, 5), (29, 11), (16, 17)]), light)   # top
    c.fill(polygon([(3, 11), (16, 17), (16, 30), (3, 24)]), brown)   # left side
    c.fill(polygon([(16, 17), (29, 11), (29, 24), (16, 30)]), dark)  # right side
    string = (200, 30, 30)
    c.fill(segment(9.5, 8, 22.5, 14, 1.6), string)
    c.fill(segment(9.5, 14, 22.5, 8, 1.6), string)
    c.fill(segment(22.5, 14, 22.5, 27, 1.6), string)
    c.fill(segment(9.5, 14, 9.5, 27, 1.6), string)
    c.write_bmp("packet")


def item_icon():
    """A small orange tag with the feed symbol, drawn beside each item title."""
    c = Canvas(32, 14, WHITE)
    c.shade(rounded_rect(0, 0, 32, 14, 3), gradient(mix(ORANGE, WHITE, 0.35), ORANGE, 0, 14))
    c.fill(rss_symbol(3, 12, 10), WHITE)
    c.fill(segment(17, 4.5, 28, 4.5, 1.6), WHITE)
    c.fill(segment(17, 8.5, 25, 8.5, 1.6), WHITE)
    c.write_bmp("RSSsingolo")


def banner():
    """The main screen's banner: the name, the version and the feed symbol over waves."""
    c = Canvas(200, 125, PANEL)
    c.shade(rounded_rect(2, 2, 198, 123, 14), gradient((255, 225, 190), (255, 196, 140), 2, 123))
    for i, radius in enumerate((70, 90, 110)):
        c.fill(ring(0, 125, radius, radius + 8, 270, 360), mix(ORANGE, PANEL, 0.45 + 0.15 * i))
    c.fill(rss_symbol(150, 110, 36), ORANGE)
    scale = 5
    left = (200 - text_width("LENTIX", scale)) // 2
    text(c, left + 2, 20 + 2, "LENTIX", scale, mix(ORANGE, BLACK, 0.6))
    text(c, left, 20, "LENTIX", scale, ORANGE)
    text(c, (200 - text_width("2.1", 3)) // 2, 68, "2.1", 3, NAVY)
    text(c, 14, 100, "RSS KB", 2, (200, 40, 40))
    c.write_bmp("BANNER")


def arrow_button(name, size, base, angle):
    """A green arrow on a light rounded plate; angle turns the left-pointing arrow clockwise."""
    c = Canvas(size, size, WHITE)
    centre = size / 2
    c.shade(rounded_rect(0.5, 0.5, size - 0.5, size - 0.5, 6),
            gradient(mix(base, WHITE, 0.85), mix(base, WHITE, 0.6), 0, size))
    shape = rotated(arrow_left(centre, centre, size * 0.72), centre, centre, angle)
    c.fill(shifted(shape, 1, 1), mix(base, BLACK, 0.45))
    c.fill(shape, base)
    c.write_bmp(name)


def expand():
    """A blue square with four arrows pointing out to its corners."""
    c = Canvas(36, 36, WHITE)
    c.shade(rounded_rect(0.5, 0.5, 35.5, 35.5, 5), gradient(mix(BLUE, WHITE, 0.3), BLUE, 0, 36))
    head = polygon([(4, 4), (15, 4), (4, 15)])
    shaft = segment(7, 7, 15.5, 15.5, 3.4)
    corner = union(head, shaft)
    for angle in (0, 90, 180, 270):
        c.fill(rotated(corner, 18, 18, angle), WHITE)
    c.write_bmp("EXPAND")


def main():
    global OUT
    if len(sys.argv) > 1:
        OUT = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    main_buttons()
    packet()
    item_icon()
    banner()
    expand()
    arrow_button("BACK", 36, GREEN, 0)
    arrow_button("ARROW_UP", 38, GREEN, 90)
    arrow_button("ARROW_DOWN", 38, GREEN, 270)
    arrow_button("ARROW_LEFT", 38, GREEN, 0)


if __name__ == "__main__":
    main()

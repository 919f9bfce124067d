#!/usr/bin/env python3
"""Draws the Lentix icon: a lentil sending two waves, on a green rounded square.

Usage: draw_icon.py FOLDER   (writes lentix.svg, lentix-48.png and lentix-128.png there)
One list of shapes gives both the SVG and the pixels, so the pictures always agree. Only the
Python standard library is used; the output is the same on every machine.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128  # the drawing's own units; PNGs are scaled from them
SAMPLES = 4  # per pixel side, for smooth edges

GREEN = (46, 107, 63)
GOLD = (232, 181, 71)
WHITE = (255, 255, 255)


class RoundedSquare:
    def __init__(self, margin, radius, color):
        self.lo, self.hi, self.r, self.color = margin, SIZE - margin, radius, color

    def svg(self):
        side = self.hi - self.lo
        return (f'<rect x="{self.lo}" y="{self.lo}" width="{side}" height="{side}" '
                f'rx="{self.r}" fill="{hex_color(self.color)}"/>')

    def contains(self, x, y):
        if not (self.lo <= x <= self.hi and self.lo <= y <= self.hi):
            return False
        cx = min(max(x, self.lo + self.r), self.hi - self.r)
        cy = min(max(y, self.lo + self.r), self.hi - self.r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= self.r ** 2


class Lentil:
    """The overlap of two circles of radius r whose centres lie d above and below (cx, cy)."""

    def __init__(self, cx, cy, r, d, color):
        self.cx, self.cy, self.r, self.d, self.color = cx, cy, r, d, color

    def svg(self):
        half = math.sqrt(self.r ** 2 - self.d ** 2)
        left, right = f"{self.cx - half:.3f} {self.cy}", f"{self.cx + half:.3f} {self.cy}"
        arc = f"A {self.r} {self.r} 0 0 1"
        return f'<path d="M {left} {arc} {right} {arc} {left} Z" fill="{hex_color(self.color)}"/>'

    def contains(self, x, y):
        return all((x - self.cx) ** 2 + (y - self.cy - dy) ** 2 <= self.r ** 2
                   for dy in (-self.d, self.d))


class Wave:
    """A quarter ring between radii r1 and r2 around (cx, cy), from straight up to the right."""

    def __init__(self, cx, cy, r1, r2, color):
        self.cx, self.cy, self.r1, self.r2, self.color = cx, cy, r1, r2, color

    def svg(self):
        cx, cy, r1, r2 = self.cx, self.cy, self.r1, self.r2
        return (f'<path d="M {cx} {cy - r2} A {r2} {r2} 0 0 1 {cx + r2} {cy} L {cx + r1} {cy} '
                f'A {r1} {r1} 0 0 0 {cx} {cy - r1} Z" fill="{hex_color(self.color)}"/>')

    def contains(self, x, y):
        distance = math.hypot(x - self.cx, y - self.cy)
        return x >= self.cx and y <= self.cy and self.r1 <= distance <= self.r2


SHAPES = [
    RoundedSquare(4, 24, GREEN),
    Wave(40, 88, 36, 46, WHITE),
    Wave(40, 88, 56, 66, WHITE),
    Lentil(40, 88, 30, 20, GOLD),
]


def hex_color(color):
    return "#%02x%02x%02x" % color


def svg_document():
    body = "\n  ".join(shape.svg() for shape in SHAPES)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">\n  {body}\n</svg>\n')


def pixel(px, py, scale):
    """RGBA of one pixel: the topmost shape at each sample point, averaged."""
    red = green = blue = alpha = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * scale
            y = (py + (sy + 0.5) / SAMPLES) * scale
            for shape in reversed(SHAPES):
                if shape.contains(x, y):
                    red, green, blue = red + shape.color[0], green + shape.color[1], blue + shape.color[2]
                    alpha += 1
                    break
    if alpha == 0:
        return b"\0\0\0\0"
    return bytes((round(red / alpha), round(green / alpha), round(blue / alpha),
                  round(255 * alpha / SAMPLES ** 2)))


def png_document(side):
    scale = SIZE / side
    rows = b"".join(b"\0" + b"".join(pixel(x, y, scale) for x in range(side)) for y in range(side))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "lentix.svg"), "w", encoding="ascii") as f:
        f.write(svg_document())
    for side in (48, 128):
        with open(os.path.join(folder, f"lentix-{side}.png"), "wb") as f:
            f.write(png_document(side))


if __name__ == "__main__":
    main()

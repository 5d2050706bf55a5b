#!/usr/bin/env python3
"""Draws the editor's artwork as PNG files beside this script.

Standard library only. Shapes are painted on a canvas four times the final size and then
averaged down, which gives smooth edges without any imaging library.

    python3 resources/draw_artwork.py [output-folder]
"""

import math
import os
import struct
import sys
import zlib

SUPER = 4  # samples per pixel along each axis


def png_bytes(width, height, rgba_rows):
    """A PNG file (8-bit RGBA, no interlace) from rows of width*4 bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rgb(value, alpha=255):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


class Canvas:
    """An RGBA canvas in final-pixel coordinates, painted opaquely at SUPER times the size.
    With scale 2 the same drawing comes out at twice the pixels, for displays at 200 %."""

    def __init__(self, width, height, background=(0, 0, 0, 0), scale=1):
        self.scale = scale
        self.k = SUPER * scale  # samples per final-pixel unit along each axis
        self.width, self.height = width * scale, height * scale
        self.w, self.h = width * self.k, height * self.k
        self.rows = [bytearray(bytes(background) * self.w) for _ in range(self.h)]

    def _span(self, sy, sx0, sx1, colour):
        sx0, sx1 = max(0, sx0), min(self.w, sx1)
        if 0 <= sy < self.h and sx1 > sx0:
            self.rows[sy][sx0 * 4:sx1 * 4] = bytes(colour) * (sx1 - sx0)

    def rect(self, x, y, w, h, colour):
        sx0, sx1 = round(x * self.k), round((x + w) * self.k)
        for sy in range(round(y * self.k), round((y + h) * self.k)):
            self._span(sy, sx0, sx1, colour)

    def round_rect(self, x, y, w, h, r, colour):
        r = min(r, w / 2, h / 2)
        for sy in range(round(y * self.k), round((y + h) * self.k)):
            py = (sy + 0.5) / self.k
            inset = 0.0
            dy = max(y + r - py, py - (y + h - r), 0.0)
            if dy > 0:
                inset = r - (max(r * r - dy * dy, 0.0)) ** 0.5
            self._span(sy, round((x + inset) * self.k), round((x + w - inset) * self.k), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        for sy in range(round((cy - ry) * self.k), round((cy + ry) * self.k)):
            dy = ((sy + 0.5) / self.k - cy) / ry
            if abs(dy) < 1:
                half = rx * (1 - dy * dy) ** 0.5
                self._span(sy, round((cx - half) * self.k), round((cx + half) * self.k), colour)

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def text(self, x, y, message, cell, colour, gap=1):
        """Block letters from the 5x7 font below; each font cell is cell x cell pixels."""
        for ch in message:
            glyph = FONT.get(ch.upper(), FONT[" "])
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(x + col * cell, y + row * cell, cell, cell, colour)
            x += (len(glyph[0]) + gap) * cell
        return x

    @staticmethod
    def text_width(message, cell, gap=1):
        return sum((len(FONT.get(c.upper(), FONT[" "])[0]) + gap) * cell for c in message) - gap * cell

    def crop(self, y0, y1):
        """The rows y0 (inclusive) to y1 (exclusive) as a canvas of their own."""
        part = Canvas(self.width // self.scale, y1 - y0, scale=self.scale)
        part.rows = self.rows[y0 * self.k:y1 * self.k]
        return part

    def pixels(self):
        """Averages each SUPER x SUPER block, in premultiplied form so edges blend cleanly."""
        out = []
        n = SUPER * SUPER
        for y in range(self.height):
            block = self.rows[y * SUPER:(y + 1) * SUPER]
            row = bytearray(self.width * 4)
            for x in range(self.width):
                r = g = b = a = 0
                for line in block:
                    for i in range(x * SUPER * 4, (x + 1) * SUPER * 4, 4):
                        pa = line[i + 3]
                        r += line[i] * pa
                        g += line[i + 1] * pa
                        b += line[i + 2] * pa
                        a += pa
                if a:
                    row[x * 4:x * 4 + 4] = bytes((r // a, g // a, b // a, a // n))
            out.append(row)
        return out

    def save(self, path):
        with open(path, "wb") as f:
            f.write(png_bytes(self.width, self.height, self.pixels()))


FONT = {
    " ": ["...", "...", "...", "...", "...", "...", "..."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
}

# Keyboard models: picture name, model label, number of keys and the lowest key's place in
# the octave (0 = C, 9 = A). Every model has its own key count, so each picture is its own.
MODELS = [
    ("kbd3", "TESSEL 3", 25, 0),
    ("kbd4", "TESSEL 4", 37, 0),
    ("kbd5", "TESSEL 5", 49, 0),
    ("kbd6", "TESSEL 6", 61, 0),
    ("kbd8", "TESSEL 8", 88, 9),
]

WHITE_IN_OCTAVE = {0, 2, 4, 5, 7, 9, 11}


def keyboard(label, keys, first, scale=1):
    width, height = 675, 174
    c = Canvas(width, height, scale=scale)
    c.round_rect(0, 0, width, height, 6, rgb(0x2b2b2e))
    c.rect(0, 24, width, 1.5, rgb(0x111113))
    # Model name and key count on the top strip.
    x = c.text(8, 7, label, 1.5, rgb(0xd8d8d8), gap=1)
    c.text(x + 8, 7, "%d KEYS" % keys, 1.5, rgb(0x8a8a8a), gap=1)
    for i in range(5):  # a few panel lights, right-aligned
        c.circle(width - 14 - i * 10, 12.5, 2.5, rgb(0x4a4a50))

    notes = [(first + i) % 12 for i in range(keys)]
    whites = sum(1 for n in notes if n in WHITE_IN_OCTAVE)
    left, right, top, bottom = 4.0, width - 4.0, 28.0, height - 4.0
    pitch = (right - left) / whites
    # White keys: a light key with a darker seam to its right.
    edges = []
    i = 0
    for n in notes:
        if n in WHITE_IN_OCTAVE:
            kx = left + i * pitch
            c.round_rect(kx, top, pitch, bottom - top, 2, rgb(0x7a7a7a))
            c.round_rect(kx + 0.6, top, pitch - 1.4, bottom - top - 0.8, 2, rgb(0xf7f7f4))
            c.rect(kx + 0.6, bottom - 9, pitch - 1.4, 1, rgb(0xdedcd6))
            i += 1
        edges.append(left + i * pitch)
    # Black keys sit on the seam between the two white keys around them.
    for k, n in enumerate(notes):
        if n not in WHITE_IN_OCTAVE:
            seam = edges[k]
            bw = pitch * 0.58
            c.round_rect(seam - bw / 2, top, bw, (bottom - top) * 0.62, 1.5, rgb(0x101012))
            c.rect(seam - bw / 2 + 1.2, top, bw - 2.4, (bottom - top) * 0.62 - 3, rgb(0x2c2c31))
    c.rect(left, top, right - left, 2, rgb(0x1a1a1c))  # felt strip over the keys
    return c


def jog_dial(scale=1):
    """The dial as one 76 x 77 picture; the top 39 rows and the bottom 38 are the two halves."""
    c = Canvas(76, 77, scale=scale)
    cx, cy = 38, 38.5
    c.circle(cx, cy, 37.5, rgb(0x1c1c1f))
    c.circle(cx, cy, 35.5, rgb(0x3d3d42))
    for i in range(24):  # grip ridges around the ring
        a = i * math.pi / 12
        c.circle(cx + 32 * math.cos(a), cy + 32 * math.sin(a), 1.6, rgb(0x2a2a2e))
    c.circle(cx, cy, 25, rgb(0x26262a))
    c.circle(cx, cy, 23.5, rgb(0x5a5a62))
    c.circle(cx, cy - 16, 2.5, rgb(0xe8e8e8))  # position mark on the upper half
    c.circle(cx, cy, 11, rgb(0x1c1c1f))  # centre push button
    c.circle(cx, cy, 9.8, rgb(0x8c8c96))
    return c


def maker_logo():
    c = Canvas(175, 51)
    c.round_rect(2, 2, 47, 47, 10, rgb(0xc8102e))
    c.circle(25.5, 25.5, 15, rgb(0xffffff))
    c.circle(25.5, 25.5, 9.5, rgb(0xc8102e))
    c.round_rect(28, 31, 13, 5, 2.5, rgb(0xffffff))
    c.text(58, 4, "QAVLO", 4, rgb(0x222222), gap=1)
    c.text(60, 38, "AUDIO", 1.6, rgb(0x555555), gap=2)
    return c


def product_logo(scale=1):
    c = Canvas(289, 37, scale=scale)
    message = "TESSEL VELMO"
    cell = 4.0
    w = Canvas.text_width(message, cell)
    x0 = (289 - w) / 2
    c.text(x0 + 1.5, 5.5, message, cell, rgb(0xaaaaaa))  # soft drop shadow
    c.text(x0, 4, message, cell, rgb(0x2a2a30))
    c.rect(x0, 34, w, 2, rgb(0xc8102e))
    return c


def app_icon(size):
    """The program's icon: three keys and a dial on the maker's red, drawn for one size so
    that the small ones stay sharp (shapes snap to whole pixels there)."""
    c = Canvas(size, size)
    u = size / 16.0  # the design is laid out on a 16 x 16 grid
    snap = (lambda v: round(v)) if size < 48 else (lambda v: v)
    c.round_rect(0, 0, size, size, 3 * u, rgb(0xc8102e))
    # A keyboard: three white keys with two black ones between them.
    top, bottom = snap(6 * u), snap(14.5 * u)
    left, right = snap(1.5 * u), snap(14.5 * u)
    pitch = (right - left) / 3
    c.rect(left, top, right - left, bottom - top, rgb(0x2b2b2e))
    seam = max(1.0, round(0.5 * u)) if size < 48 else 0.5 * u
    for i in range(3):
        x0 = snap(left + i * pitch + seam / 2)
        x1 = snap(left + (i + 1) * pitch - seam / 2)
        c.rect(x0, top + seam, x1 - x0, bottom - top - 2 * seam, rgb(0xf7f7f4))
    for i in (1, 2):
        bw = max(2.0, snap(2.2 * u))
        x = snap(left + i * pitch - bw / 2)
        c.rect(x, top + seam, bw, snap((bottom - top) * 0.58), rgb(0x101012))
    # A dial above the keys.
    c.circle(11.5 * u, 3.4 * u, 2.2 * u, rgb(0x2b2b2e))
    c.circle(11.5 * u, 3.4 * u, 1.5 * u, rgb(0x8c8c96))
    c.rect(snap(2 * u), snap(2.6 * u), snap(6 * u) - snap(2 * u), max(1.0, snap(1.6 * u)), rgb(0xffffff))
    return c


# The icon theme's usual sizes; the window carries the 128 one, compiled in.
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def save_app_icons(out):
    """The icon theme's files in icons/, and the one compiled in for the windows."""
    icons = os.path.join(out, "icons")
    os.makedirs(icons, exist_ok=True)
    for size in ICON_SIZES:
        app_icon(size).save(os.path.join(icons, "tessel-velmo-%d.png" % size))
    app_icon(128).save(os.path.join(out, "AppIcon.png"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    # Each picture at its size, and as NAME_2x.png at twice the pixels, which the editor shows
    # on displays scaled above 100 %. The maker logo is drawn at twice the size it is shown at
    # already, so it serves every scale as it is.
    for scale, suffix in ((1, ""), (2, "_2x")):
        for name, label, keys, first in MODELS:
            keyboard(label, keys, first, scale).save(os.path.join(out, name + suffix + ".png"))
        dial = jog_dial(scale)
        dial.crop(0, 39).save(os.path.join(out, "knoNor" + suffix + ".png"))
        dial.crop(39, 77).save(os.path.join(out, "monNor" + suffix + ".png"))
        product_logo(scale).save(os.path.join(out, "prod" + suffix + ".png"))
    maker_logo().save(os.path.join(out, "QavloLogo.png"))
    save_app_icons(out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's icons and button glyphs and writes them as PNG files next to this script.

window.png, main.png: 32 x 32, 4-bit palette with the classic 16 colours; one entry that the
                      drawings never use (fuchsia) is marked transparent for the background.
retry.png, abort.png: 18 x 18 RGBA glyphs on a transparent background. The grey disabled
                      form is made by the program, so only the normal form is drawn here.

Standard library only (zlib + struct), so it runs anywhere Python 3 does.
"""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The classic 16-colour palette, in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 maroon
    (0x00, 0x80, 0x00),  # 2 green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 lime
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 fuchsia
    (0x00, 0xFF, 0xFF),  # 14 aqua
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = FUCHSIA  # the background index, written as fully transparent


# ---------------------------------------------------------------- PNG writing

def _chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def _png(width: int, height: int, bit_depth: int, colour_type: int, rows: list, extra: list) -> bytes:
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + b"".join(extra)
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def write_palette_png(path: Path, pixels: list) -> None:
    """pixels: rows of palette indices 0..15; written at bit depth 4."""
    height, width = len(pixels), len(pixels[0])
    rows = []
    for line in pixels:
        padded = list(line) + [0] * (width % 2)
        rows.append(bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2)))
    plte = _chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
    # Alpha for entries 0..CLEAR; the ones after it stay opaque by default.
    trns = _chunk(b"tRNS", bytes([255] * CLEAR + [0]))
    path.write_bytes(_png(width, height, 4, 3, rows, [plte, trns]))


def write_rgba_png(path: Path, pixels: list) -> None:
    """pixels: rows of (r, g, b, a) tuples."""
    height, width = len(pixels), len(pixels[0])
    rows = [b"".join(bytes(p) for p in line) for line in pixels]
    path.write_bytes(_png(width, height, 8, 6, rows, []))


# ---------------------------------------------------------------- drawing helpers

class Canvas:
    def __init__(self, size: int, fill):
        self.size = size
        self.px = [[fill] * size for _ in range(size)]

    def put(self, x: int, y: int, c) -> None:
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0: int, y0: int, x1: int, y1: int, c) -> None:
        """Filled, inclusive corners."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def hline(self, x0: int, x1: int, y: int, c) -> None:
        self.rect(x0, y, x1, y, c)

    def vline(self, x: int, y0: int, y1: int, c) -> None:
        self.rect(x, y0, x, y1, c)

    def line(self, x0: int, y0: int, x1: int, y1: int, c) -> None:
        """Bresenham, both ends included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def shade(self, test, c) -> None:
        """Paints every pixel whose centre satisfies test(x, y)."""
        for y in range(self.size):
            for x in range(self.size):
                if test(x + 0.5, y + 0.5):
                    self.px[y][x] = c


def in_polygon(px: float, py: float, pts: list) -> bool:
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def seg_dist(px: float, py: float, ax: float, ay: float, bx: float, by: float) -> float:
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


# ---------------------------------------------------------------- the icons

def chip_icon() -> list:
    """A DIP chip seen from above, gold legs top and bottom."""
    c = Canvas(32, CLEAR)
    # Legs: 7 a side, gold with an olive shadow edge and a black outline.
    for i in range(7):
        x = 5 + i * 3 + (1 if i > 2 else 0)
        for (y0, y1) in ((4, 9), (22, 27)):
            c.rect(x - 1, y0, x + 2, y1, BLACK)
            c.rect(x, y0 + 1, x + 1, y1 - 1, YELLOW)
            c.vline(x + 1, y0 + 1, y1 - 1, OLIVE)
        c.put(x, 5, WHITE)
    # Body.
    c.rect(2, 9, 29, 22, BLACK)
    c.rect(3, 10, 28, 21, GREY)
    c.rect(4, 11, 28, 21, BLACK)
    c.hline(3, 28, 10, GREY)
    c.vline(3, 10, 21, GREY)
    # Notch on the left end and the pin-one dot.
    c.shade(lambda x, y: x > 2.0 and math.hypot(x - 2.0, y - 16.0) <= 2.6, BLACK)
    c.shade(lambda x, y: math.hypot(x - 2.0, y - 16.0) <= 1.8, CLEAR)
    c.rect(6, 18, 7, 19, SILVER)
    # Marking.
    c.hline(9, 24, 14, SILVER)
    c.hline(9, 19, 17, GREY)
    return c.px


def ingot_icon() -> list:
    """A gold ingot with a magnifying glass over it."""
    c = Canvas(32, CLEAR)
    # Ingot: trapezoid top face, darker front and end faces.
    top = [(6.0, 16.0), (20.0, 16.0), (23.0, 22.0), (3.0, 22.0)]
    front = [(3.0, 22.0), (23.0, 22.0), (24.0, 28.0), (1.0, 28.0)]
    side = [(20.0, 16.0), (23.0, 22.0), (24.0, 28.0), (26.0, 21.0)]
    c.shade(lambda x, y: in_polygon(x, y, front), OLIVE)
    c.shade(lambda x, y: in_polygon(x, y, side), MAROON)
    c.shade(lambda x, y: in_polygon(x, y, top), YELLOW)
    c.line(6, 16, 20, 16, BLACK)
    c.line(20, 16, 23, 22, BLACK)
    c.line(6, 16, 3, 22, BLACK)
    c.line(20, 16, 26, 21, BLACK)
    c.line(26, 21, 24, 28, BLACK)
    c.line(23, 22, 24, 28, BLACK)
    c.line(3, 22, 1, 28, BLACK)
    c.hline(1, 24, 28, BLACK)
    c.hline(3, 23, 22, BLACK)
    # Highlights on the top face, and the stamped mark on it.
    c.hline(7, 13, 17, WHITE)
    c.put(6, 18, WHITE)
    c.hline(9, 17, 19, OLIVE)
    c.hline(8, 18, 20, OLIVE)
    c.hline(4, 22, 23, YELLOW)
    # Magnifier: silver rim, aqua lens with a glint, dark handle down to the right.
    cx, cy, r = 21.0, 8.5, 6.5
    c.shade(lambda x, y: math.hypot(x - cx, y - cy) <= r + 0.9, BLACK)
    c.shade(lambda x, y: math.hypot(x - cx, y - cy) <= r, SILVER)
    c.shade(lambda x, y: math.hypot(x - cx, y - cy) <= r - 1.6, AQUA)
    c.shade(lambda x, y: math.hypot(x - cx, y - cy) <= r - 1.6 and (x - cx) + (y - cy) > 3.2, TEAL)
    c.shade(lambda x, y: r - 1.6 < math.hypot(x - cx, y - cy) <= r and (x - cx) + (y - cy) > 2.0, GREY)
    c.rect(18, 5, 19, 5, WHITE)
    c.rect(17, 6, 17, 7, WHITE)
    c.shade(lambda x, y: seg_dist(x, y, 26.2, 13.7, 30.0, 17.5) <= 1.9, BLACK)
    c.shade(lambda x, y: seg_dist(x, y, 26.2, 13.7, 30.0, 17.5) <= 1.1, MAROON)
    return c.px


# ---------------------------------------------------------------- the glyphs

NONE = (0, 0, 0, 0)


def retry_glyph() -> list:
    """Two green arrows chasing each other round a circle, clockwise: the upper one ends at
    three o'clock pointing down, the lower one at nine o'clock pointing up."""
    c = Canvas(18, NONE)
    dark, light = (0, 128, 0, 255), (0, 208, 0, 255)
    cx = cy = 9.0
    mid = 5.6  # radius of the ring's centre line

    def ring(x: float, y: float, half: float, trim: float) -> bool:
        if abs(math.hypot(x - cx, y - cy) - mid) > half:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360  # clockwise on screen
        # Each tail starts past the other arrow's head; each body stops under its own head.
        return 40 + trim <= a <= 180 or 220 + trim <= a <= 360

    def heads(x: float, y: float, grow: float) -> bool:
        w = 3.6 + grow
        down = in_polygon(x, y, [(cx + mid - w, 8.6 - grow), (cx + mid + w, 8.6 - grow), (cx + mid, 13.2 + grow)])
        up = in_polygon(x, y, [(cx - mid - w, 9.4 + grow), (cx - mid + w, 9.4 + grow), (cx - mid, 4.8 - grow)])
        return down or up

    c.shade(lambda x, y: ring(x, y, 1.5, 0) or heads(x, y, 0.8), dark)
    c.shade(lambda x, y: ring(x, y, 0.7, 6) or heads(x, y, 0.0), light)
    return c.px


def abort_glyph() -> list:
    """A red diagonal cross."""
    c = Canvas(18, NONE)
    dark, light = (128, 0, 0, 255), (255, 0, 0, 255)
    strokes = [(3.5, 3.5, 14.5, 14.5), (14.5, 3.5, 3.5, 14.5)]
    c.shade(lambda x, y: min(seg_dist(x, y, *s) for s in strokes) <= 2.4, dark)
    c.shade(lambda x, y: min(seg_dist(x, y, *s) for s in strokes) <= 1.5, light)
    return c.px


def main() -> None:
    write_palette_png(HERE / "window.png", chip_icon())
    write_palette_png(HERE / "main.png", ingot_icon())
    write_rgba_png(HERE / "retry.png", retry_glyph())
    write_rgba_png(HERE / "abort.png", abort_glyph())


if __name__ == "__main__":
    main()

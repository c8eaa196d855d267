#!/usr/bin/env python3
"""The sample HUD's scoreboard pictures, drawn here as 32-bit BMP files for
the shape writer: the long and the short score-and-clock plates (a dark
translucent board with a lighter band under the clock) and the added-time
overlay band.

    hudimages.py <out folder>
"""
import struct
import sys
from pathlib import Path


def bmp(path, width, height, pixel):
    """A top-down 32-bit BMP (BI_BITFIELDS with an alpha mask) of
    pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((b, g, r, a))
    header_size = 14 + 40 + 16
    info = struct.pack('<IiiHHIIiiII', 40, width, -height, 1, 32, 3, len(rows), 2835, 2835, 0, 0)
    masks = struct.pack('<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    head = struct.pack('<2sIHHI', b'BM', header_size + len(rows), 0, 0, header_size)
    Path(path).write_bytes(head + info + masks + bytes(rows))


def plate(width, height, clock_left, clock_width):
    """The board: a one-unit light edge, a dark body, and the clock's band
    (rows 36 to 58, where the clock's digits stand) a little lighter."""
    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return (150, 170, 210, 230)
        if clock_left <= x < clock_left + clock_width and 36 <= y < 58:
            return (40, 52, 84, 225)
        return (12, 18, 36, 205)
    return pixel


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    # The long board spans 444 units (222 either side of the centre), the
    # short one 323; the clock's 70-unit box starts 185.5 and 125 units in.
    bmp(out / 'score_clock_long.bmp', 444, 62, plate(444, 62, 180, 82))
    bmp(out / 'score_clock.bmp', 323, 62, plate(323, 62, 119, 82))
    # The added-time overlay, placed 71.5 units into the long board, turns
    # the clock's band red; the rest of it is clear.
    bmp(out / 'score_clock02.bmp', 301, 22,
        lambda x, y: (150, 24, 24, 210) if 108 <= x < 191 and 3 <= y < 25 else (0, 0, 0, 0))


if __name__ == '__main__':
    main()

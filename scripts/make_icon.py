#!/usr/bin/env python3
"""Draws Kestrova's program icon and writes it as res/kestrova.ico.

One 32x32 image in 16 colours (4 bits per pixel, the standard Windows
16-colour palette) with an AND transparency mask: a three-bladed propeller
seen from the front, black blades with yellow tips around a red hub.
The .ico bytes are written by hand, so the result is the same on every run.
"""
import argparse
import math
import struct
from pathlib import Path

SIZE = 32

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, RED, YELLOW = 0, 9, 11
TRANSPARENT = None

CENTRE = (15.5, 15.5)
HUB_RADIUS = 3.6
BLADE_CENTRE = 8.6       # the blade is an ellipse this far out from the centre
BLADE_HALF_LENGTH = 6.8
BLADE_HALF_WIDTH = 3.3
TIP_START = 11.8         # where the yellow tip begins
BLADE_ANGLES = (90.0, 210.0, 330.0)  # degrees, counter-clockwise from the right


def in_blade(along, across):
    """True inside one blade, given coordinates along and across its axis."""
    u = (along - BLADE_CENTRE) / BLADE_HALF_LENGTH
    v = across / BLADE_HALF_WIDTH
    return u * u + v * v <= 1.0


def colour_at(x, y):
    """Palette index of the point (x, y), y growing downwards, or TRANSPARENT."""
    dx, dy = x - CENTRE[0], CENTRE[1] - y
    if math.hypot(dx, dy) <= HUB_RADIUS:
        return RED
    for angle in BLADE_ANGLES:
        a = math.radians(angle)
        along = dx * math.cos(a) + dy * math.sin(a)
        across = -dx * math.sin(a) + dy * math.cos(a)
        # A slight sweep gives the blades the look of a real propeller.
        across -= 0.08 * (along - BLADE_CENTRE)
        if in_blade(along, across):
            return YELLOW if along >= TIP_START else BLACK
    return TRANSPARENT


def draw():
    """Rows of palette indices (top row first); TRANSPARENT where see-through."""
    return [[colour_at(col + 0.5, row + 0.5) for col in range(SIZE)] for row in range(SIZE)]


def ico_bytes(pixels):
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # DIB rows run bottom-up
        nibbles = [0 if p is TRANSPARENT else p for p in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2)))
        mask = 0
        for p in row:
            mask = (mask << 1) | (1 if p is TRANSPARENT else 0)
        and_rows.append(mask.to_bytes(SIZE // 8, "big"))  # 4 bytes: already DWORD-aligned
    xor_bits, and_bits = b"".join(xor_rows), b"".join(and_rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor_bits) + len(and_bits), 0, 0, 0, 0)
    image = header + palette + xor_bits + and_bits
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def ico_name(text):
    """The output file's name, which must end in .ico."""
    if not text.lower().endswith(".ico"):
        raise argparse.ArgumentTypeError(f"not a .ico file name: {text!r}")
    return Path(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?", type=ico_name, metavar="OUTPUT.ico",
                        help="the file to write (default: res/kestrova.ico)")
    out = parser.parse_args().out
    if out is None:
        out = Path(__file__).resolve().parent.parent / "res" / "kestrova.ico"
    out.write_bytes(ico_bytes(draw()))
    print(out)


if __name__ == "__main__":
    main()

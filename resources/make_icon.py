#!/usr/bin/env python3
"""Writes the program icon: one .ico file holding a 32 x 32 and a 16 x 16
image, both 4 bits per pixel (16 colours) with a 1-bit transparency mask.

Only the standard library is used and nothing random or time-dependent goes
in, so the file comes out byte for byte the same on every run.

The picture: a steel-blue tile with rounded corners, a white "W" drawn as a
thick zig-zag and a yellow rule under it, the same motif as the splash.
"""

import math
import struct
import sys

# The classic 16-colour palette, as (r, g, b).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GREY, YELLOW, WHITE = 0, 4, 6, 7, 8, 11, 15


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# At 16 x 16 a drawn zig-zag turns to mush, so the small image is set by
# hand: N navy, C teal, W white, Y yellow, blank transparent.
SMALL = [
    " NNNNNNNNNNNNNN ",
    "NCCCCCCCCCCCCCCN",
    "NCWWCCCCCCCCWWCN",
    "NCWWCCCCCCCCWWCN",
    "NCWWCCCWWCCCWWCN",
    "NCCWWCCWWCCWWCCN",
    "NCCWWCWWWWCWWCCN",
    "NCCWWCWWWWCWWCCN",
    "NNNNWWWNNWWWNNNN",
    "NNNNWWWNNWWWNNNN",
    "NNNNNWNNNNWNNNNN",
    "NNNNNNNNNNNNNNNN",
    "NNYYYYYYYYYYYYNN",
    "NNNNNNNNNNNNNNNN",
    "NNNNNNNNNNNNNNNN",
    " NNNNNNNNNNNNNN ",
]
SMALL_COLOURS = {"N": NAVY, "C": TEAL, "W": WHITE, "Y": YELLOW}


def draw(size):
    """Returns (pixels, opaque): rows top to bottom of palette indices, and
    of booleans telling which pixels belong to the tile."""
    if size == len(SMALL):
        pixels = [[SMALL_COLOURS.get(c, BLACK) for c in row] for row in SMALL]
        opaque = [[c != " " for c in row] for row in SMALL]
        return pixels, opaque
    s = size / 32.0
    radius = 5.0 * s
    pixels = [[BLACK] * size for _ in range(size)]
    opaque = [[False] * size for _ in range(size)]
    # The "W": four strokes through five points, in 32-pixel units.
    w_points = [(6.5, 7.5), (11.0, 22.5), (16.0, 11.5), (21.0, 22.5), (25.5, 7.5)]
    stroke = 1.9
    for y in range(size):
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            # Rounded corners: outside the quarter circles is transparent.
            qx = min(max(cx, radius), size - radius)
            qy = min(max(cy, radius), size - radius)
            if math.hypot(cx - qx, cy - qy) > radius:
                continue
            opaque[y][x] = True
            edge = min(cx, cy, size - cx, size - cy)
            colour = NAVY if edge < 1.0 * s + 0.5 else TEAL
            if cy > size * 0.5 and colour == TEAL:
                colour = NAVY  # lower half darker, like the splash gradient
            ux, uy = cx / s, cy / s
            d = min(segment_distance(ux, uy, *w_points[i], *w_points[i + 1])
                    for i in range(len(w_points) - 1))
            if d <= stroke:
                colour = WHITE
            if 25.0 <= uy <= 27.0 and 7.0 <= ux <= 25.0:
                colour = YELLOW
            pixels[y][x] = colour
    return pixels, opaque


def dib(size):
    """The image as an icon directory entry's data: BITMAPINFOHEADER with
    double height, palette, XOR bitmap (4 bpp), AND mask (1 bpp)."""
    pixels, opaque = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                         0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):  # bitmaps are stored bottom-up
        row = bytearray()
        for x in range(0, size, 2):
            row.append((pixels[y][x] << 4) | pixels[y][x + 1])
        row.extend(b"\0" * (xor_stride - len(row)))
        xor.extend(row)
        bits = bytearray(and_stride)
        for x in range(size):
            if not opaque[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask.extend(bits)
    data = header + palette + bytes(xor) + bytes(mask)
    image_size = len(xor) + len(mask)
    # biSizeImage is the size of both bitmaps; patch it in.
    data = data[:20] + struct.pack("<I", image_size) + data[24:]
    return data


def main(path):
    images = [(32, dib(32)), (16, dib(16))]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "wordloft.ico")

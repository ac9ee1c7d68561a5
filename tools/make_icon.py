#!/usr/bin/env python3
"""Draws Walker's menu icon: the man in mid-stride on a green hill by a tree, at night.

Python 3 standard library only, and no clock or random state, so every run writes the same
bytes. The picture is a list of flat shapes in a unit square (y down), painted in order at
four samples a pixel each way and averaged down; a rounded square cuts out the icon.

    python3 tools/make_icon.py            # write dist/icons/walker-{48,128,256}.png
    python3 tools/make_icon.py --check    # compare them with a fresh drawing; status 1 names each difference
"""

import math
import pathlib
import struct
import sys
import zlib

SIZES = (48, 128, 256)
SAMPLES = 4  # per pixel, each way
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "dist" / "icons"

# The man's colours are the game's: a yellow torso, cyan thighs and shoulders, magenta shins
# and arms, brown hair.
SKY_TOP, SKY_BOTTOM = (16, 22, 48), (52, 70, 120)
HILL_TOP, HILL_BOTTOM = (98, 170, 58), (36, 96, 30)
TRUNK, LEAVES = (110, 72, 40), (28, 104, 40)
TORSO, CYAN, MAGENTA = (250, 230, 30), (40, 220, 230), (226, 40, 200)
SKIN, HAIR, EYES = (240, 200, 160), (110, 64, 30), (40, 30, 30)
CORNER = 0.18  # the rounded square's corner radius


def circle(cx, cy, r, steps=48):
    return [(cx + r * math.cos(2 * math.pi * i / steps), cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def limb(x0, y0, x1, y1, width):
    """A bar from (x0, y0) to (x1, y1) with rounded ends."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    angle = math.atan2(ny, nx)
    points = []
    for i in range(13):  # the half circle round (x1, y1), then the one round (x0, y0)
        a = angle - math.pi * i / 12
        points.append((x1 + width / 2 * math.cos(a), y1 + width / 2 * math.sin(a)))
    for i in range(13):
        a = angle + math.pi - math.pi * i / 12
        points.append((x0 + width / 2 * math.cos(a), y0 + width / 2 * math.sin(a)))
    return points


def leg(hip_x, hip_y, knee_x, knee_y, foot_x, foot_y):
    """A cyan thigh and a magenta shin."""
    return [(MAGENTA, limb(knee_x, knee_y, foot_x, foot_y, 0.075)), (CYAN, limb(hip_x, hip_y, knee_x, knee_y, 0.085))]


def arm(shoulder_x, shoulder_y, hand_x, hand_y):
    """A magenta arm hanging from a cyan shoulder."""
    return [(MAGENTA, limb(shoulder_x, shoulder_y, hand_x, hand_y, 0.05)), (CYAN, circle(shoulder_x, shoulder_y, 0.04))]


def hill_line(x):
    return 0.70 - 0.06 * math.sin(math.pi * x * 1.3 + 0.4)


def shapes():
    """(fill, polygon) in painting order; a fill is a colour or a (top, bottom) gradient."""
    hill = [(i / 40, hill_line(i / 40)) for i in range(41)] + [(1.0, 1.0), (0.0, 1.0)]
    result = [
        ((SKY_TOP, SKY_BOTTOM), [(0, 0), (1, 0), (1, 1), (0, 1)]),
        ((HILL_TOP, HILL_BOTTOM), hill),
        # the tree
        (TRUNK, [(0.185, 0.46), (0.225, 0.46), (0.23, hill_line(0.2) + 0.02), (0.18, hill_line(0.2) + 0.02)]),
        (LEAVES, [(0.205, 0.16), (0.31, 0.50), (0.10, 0.50)]),
        # two items on the ground
        (CYAN, [(0.80, 0.80), (0.86, 0.80), (0.86, 0.86), (0.80, 0.86)]),
        (TORSO, [(0.12, 0.84), (0.18, 0.84), (0.18, 0.90), (0.12, 0.90)]),
        # the man: the far leg and arm, the torso, the near leg and arm, the head
        *leg(0.55, 0.60, 0.50, 0.72, 0.43, 0.84),
        *arm(0.53, 0.40, 0.63, 0.58),
        (TORSO, limb(0.55, 0.38, 0.55, 0.60, 0.17)),
        *leg(0.56, 0.60, 0.63, 0.71, 0.68, 0.83),
        *arm(0.57, 0.40, 0.45, 0.57),
        (SKIN, circle(0.555, 0.25, 0.085)),
        (HAIR, [(0.555 + 0.088 * math.cos(math.pi * (1 + i / 16)), 0.235 + 0.088 * math.sin(math.pi * (1 + i / 16)))
                for i in range(17)]),
        (EYES, circle(0.585, 0.26, 0.013, 12)),
        (EYES, circle(0.530, 0.26, 0.013, 12)),
    ]
    return result


def spans(polygon, y):
    """The x ranges inside the polygon on the line y (even-odd rule)."""
    crossings = []
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 <= y) != (y1 <= y):
            crossings.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    crossings.sort()
    return list(zip(crossings[0::2], crossings[1::2]))


def rounded_square_span(y):
    """The x range of the rounded square on the line y, or None above and below it."""
    if y < 0 or y > 1:
        return None
    dy = max(CORNER - y, y - (1 - CORNER), 0.0)
    inset = CORNER - math.sqrt(max(CORNER * CORNER - dy * dy, 0.0))
    return inset, 1 - inset


def draw(size):
    """The icon as rows of RGBA bytes, size x size."""
    n = size * SAMPLES
    canvas = [bytearray(4 * n) for _ in range(n)]
    for fill, polygon in shapes():
        for row in range(n):
            y = (row + 0.5) / n
            if isinstance(fill[0], tuple):
                top, bottom = fill
                colour = bytes(round(a + (b - a) * y) for a, b in zip(top, bottom)) + b"\xff"
            else:
                colour = bytes(fill) + b"\xff"
            for left, right in spans(polygon, y):
                x0, x1 = max(0, round(left * n)), min(n, round(right * n))
                if x1 > x0:
                    canvas[row][4 * x0 : 4 * x1] = colour * (x1 - x0)
    for row in range(n):
        span = rounded_square_span((row + 0.5) / n)
        x0, x1 = (0, 0) if span is None else (round(span[0] * n), round(span[1] * n))
        canvas[row][: 4 * x0] = bytes(4 * x0)
        canvas[row][4 * x1 :] = bytes(4 * (n - x1))
    # Average each SAMPLES x SAMPLES block; colours weighted by their alpha.
    pixels = []
    for y in range(size):
        out = bytearray()
        block_rows = canvas[y * SAMPLES : (y + 1) * SAMPLES]
        for x in range(size):
            r = g = b = a = 0
            for line in block_rows:
                for i in range(4 * x * SAMPLES, 4 * (x + 1) * SAMPLES, 4):
                    alpha = line[i + 3]
                    r += line[i] * alpha
                    g += line[i + 1] * alpha
                    b += line[i + 2] * alpha
                    a += alpha
            if a == 0:
                out += bytes(4)
            else:
                out += bytes((round(r / a), round(g / a), round(b / a), round(a / (SAMPLES * SAMPLES))))
        pixels.append(bytes(out))
    return pixels


def png(rows):
    """A PNG file (8-bit RGBA, no filter) of the rows."""
    height, width = len(rows), len(rows[0]) // 4

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(arguments):
    if arguments not in ([], ["--check"]):
        print("usage: make_icon.py [--check]", file=sys.stderr)
        return 2
    check = arguments == ["--check"]
    differences = 0
    for size in SIZES:
        path = OUTPUT / f"walker-{size}.png"
        data = png(draw(size))
        if check:
            if not path.exists() or path.read_bytes() != data:
                print(f"{path}: differs from a fresh drawing (run tools/make_icon.py)", file=sys.stderr)
                differences += 1
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print(f"{path}: {size} x {size}, {len(data)} bytes")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

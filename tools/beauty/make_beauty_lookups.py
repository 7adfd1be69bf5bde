#!/usr/bin/env python3
"""Builds the two lookup images of the face-beauty whitening stage and the C++ source that carries them.

Outputs (paths relative to the repository root unless --output-dir is given):
    parlo/beauty_opengl/lookup/beauty_gray.png    256 x 1 RGBA tone curve
    parlo/beauty_opengl/lookup/beauty_lookup.png  64 x 64 RGBA colour cube
    parlo/beauty_opengl/BeautyLookupImages.cpp     both PNGs as Base64 text

The tone curve is exact: output = input + lift, with the lift table below (the same in red, green and
blue; alpha 255).

The colour cube is 16 x 16 x 16 levels (level n stands for the input n * 17): red along x and green
along y inside each 16 x 16 tile, blue choosing the tile, row-major in a 4 x 4 grid. Its grade is made
in two steps:
 1. A base grade, one monotone curve per channel (Fritsch-Carlson cubic through the five grey anchors),
    so grey stays grey-ish and is lifted the way the grey anchors say: mid-tones up by 15-25 levels,
    blue a little more than red (a slightly cool white).
 2. A smooth correction field, a sum of Gaussian bumps (sigma SIGMA_LEVELS, in cube levels) centred on
    the anchors, whose weights are solved so that the base plus the field hits every anchor exactly.
    The grey anchors sit in the solve with a zero correction, so the field leaves them alone; the
    primaries pull a little colour across channels near the cube's corners, and the three skin-tone
    anchors lift warm mid-tones.
Values are rounded half up and clamped to 0..255 only after the solve, and every anchor is an integer,
so each anchor comes out exactly. The tool checks that, and that each channel of the grade never falls
as its own input rises.

Everything is plain integer and float arithmetic of the standard library, so a rerun writes the same
bytes; a test compares the committed files with a fresh run.

Usage: make_beauty_lookups.py [--output-dir DIR]
"""

import argparse
import base64
import math
import os
import struct
import sys
import zlib

REPO_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Gray curve: (first input, last input, lift).
GRAY_LIFTS = (
    (0, 15, 0), (16, 37, 1), (38, 38, 2), (39, 39, 1), (40, 61, 2), (62, 71, 3), (72, 92, 4),
    (93, 100, 5), (101, 108, 6), (109, 110, 5), (111, 112, 6), (113, 176, 5), (177, 177, 4),
    (178, 178, 5), (179, 203, 4), (204, 212, 3), (213, 229, 2), (230, 246, 1), (247, 255, 0),
)

# Colour cube anchors: (red, green, blue level) -> output RGB.
CUBE_ANCHORS = (
    ((0, 0, 0), (0, 0, 0)),
    ((4, 4, 4), (84, 93, 93)),
    ((8, 8, 8), (160, 170, 172)),
    ((12, 12, 12), (210, 219, 223)),
    ((15, 15, 15), (242, 249, 251)),
    ((15, 0, 0), (251, 5, 23)),
    ((0, 15, 0), (10, 233, 37)),
    ((0, 0, 15), (48, 57, 229)),
    ((10, 7, 5), (194, 155, 127)),
    ((12, 9, 7), (216, 183, 163)),
    ((14, 11, 9), (236, 209, 191)),
)

LEVELS = 16
TILES_PER_ROW = 4
TILE = 16
CUBE_SIZE = TILE * TILES_PER_ROW

# Width of each correction bump, in cube levels. Wide enough that the skin-tone lift reaches the
# neighbouring skin shades, narrow enough that a primary's cross-talk fades before mid-grey.
SIGMA_LEVELS = 4.0


def gray_curve():
    values = [None] * 256
    for first, last, lift in GRAY_LIFTS:
        for v in range(first, last + 1):
            values[v] = v + lift
    assert all(v is not None for v in values), "gray lift table has a gap"
    return values


def monotone_cubic(xs, ys):
    """Fritsch-Carlson monotone cubic through the points; returns f(x)."""
    n = len(xs)
    d = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    m = [d[0]] + [(d[i - 1] + d[i]) / 2 for i in range(1, n - 1)] + [d[-1]]
    for i in range(n - 1):
        if d[i] == 0:
            m[i] = m[i + 1] = 0
            continue
        a, b = m[i] / d[i], m[i + 1] / d[i]
        s = a * a + b * b
        if s > 9:
            t = 3 / math.sqrt(s)
            m[i], m[i + 1] = t * a * d[i], t * b * d[i]

    def f(x):
        for i in range(n - 1):
            if x <= xs[i + 1] or i == n - 2:
                h = xs[i + 1] - xs[i]
                t = (x - xs[i]) / h
                h00 = (1 + 2 * t) * (1 - t) ** 2
                h10 = t * (1 - t) ** 2
                h01 = t * t * (3 - 2 * t)
                h11 = t * t * (t - 1)
                return h00 * ys[i] + h10 * h * m[i] + h01 * ys[i + 1] + h11 * h * m[i + 1]
        raise AssertionError("unreachable")

    return f


def base_curves():
    greys = [(lv[0], out) for lv, out in CUBE_ANCHORS if lv[0] == lv[1] == lv[2]]
    greys.sort()
    xs = [lv * 17.0 for lv, _ in greys]
    return [monotone_cubic(xs, [float(out[c]) for _, out in greys]) for c in range(3)]


def solve(matrix, rhs):
    """Gaussian elimination with partial pivoting on a small dense system."""
    n = len(matrix)
    a = [row[:] + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        assert abs(a[col][col]) > 1e-12, "anchor system is singular"
        for r in range(n):
            if r != col:
                f = a[r][col] / a[col][col]
                for k in range(col, n + 1):
                    a[r][k] -= f * a[col][k]
    return [a[i][n] / a[i][i] for i in range(n)]


def bump(p, q):
    d2 = sum((p[i] - q[i]) ** 2 for i in range(3))
    return math.exp(-d2 / (2 * SIGMA_LEVELS * SIGMA_LEVELS))


def cube_grade():
    """out[(r, g, b)] = (R, G, B) for every level triple."""
    curves = base_curves()

    def base(lv):
        return [curves[c](lv[c] * 17.0) for c in range(3)]

    points = [lv for lv, _ in CUBE_ANCHORS]
    kernel = [[bump(p, q) for q in points] for p in points]
    weights = []
    for c in range(3):
        residual = [out[c] - base(lv)[c] for lv, out in CUBE_ANCHORS]
        weights.append(solve(kernel, residual))

    grade = {}
    for b in range(LEVELS):
        for g in range(LEVELS):
            for r in range(LEVELS):
                lv = (r, g, b)
                value = base(lv)
                bumps = [bump(lv, p) for p in points]
                out = []
                for c in range(3):
                    v = value[c] + sum(w * k for w, k in zip(weights[c], bumps))
                    out.append(min(255, max(0, int(math.floor(v + 0.5)))))
                grade[lv] = tuple(out)
    return grade


def check_grade(grade):
    for lv, out in CUBE_ANCHORS:
        assert grade[lv] == out, "anchor %s gives %s, wants %s" % (lv, grade[lv], out)
    for lv, out in grade.items():
        for c in range(3):
            if lv[c] + 1 < LEVELS:
                up = list(lv)
                up[c] += 1
                assert grade[tuple(up)][c] >= out[c], "channel %d falls from %s to %s" % (c, lv, tuple(up))


def png(width, height, rgba_rows):
    """A truecolour-with-alpha PNG, filter 0 on every row, zlib level 9."""
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def gray_png():
    row = []
    for v in gray_curve():
        row += [v, v, v, 255]
    return png(256, 1, [row])


def cube_png(grade):
    rows = []
    for y in range(CUBE_SIZE):
        row = []
        for x in range(CUBE_SIZE):
            tile = (y // TILE) * TILES_PER_ROW + (x // TILE)
            row += list(grade[(x % TILE, y % TILE, tile)]) + [255]
        rows.append(row)
    return png(CUBE_SIZE, CUBE_SIZE, rows)


def cpp_string(name, data):
    text = base64.b64encode(data).decode("ascii")
    lines = ['extern const char %s[] =' % name]
    for i in range(0, len(text), 100):
        lines.append('    "%s"' % text[i:i + 100])
    lines[-1] += ";"
    return "\n".join(lines)


def cpp_source(gray, cube):
    return "\n".join([
        "// Generated by tools/beauty/make_beauty_lookups.py from lookup/beauty_gray.png and",
        "// lookup/beauty_lookup.png; rerun the tool instead of editing.",
        '#include "beauty_opengl/BeautyLookupImages.h"',
        "",
        "namespace FaceBeauty {",
        "",
        cpp_string("kGrayCurvePngBase64", gray),
        "",
        cpp_string("kLookupCubePngBase64", cube),
        "",
        "}  // namespace FaceBeauty",
        "",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output-dir", default=REPO_ROOT,
                        help="repository root to write under (default: this repository)")
    args = parser.parse_args()

    grade = cube_grade()
    check_grade(grade)
    gray = gray_png()
    cube = cube_png(grade)

    beauty_dir = os.path.join(args.output_dir, "parlo", "beauty_opengl")
    os.makedirs(os.path.join(beauty_dir, "lookup"), exist_ok=True)
    with open(os.path.join(beauty_dir, "lookup", "beauty_gray.png"), "wb") as f:
        f.write(gray)
    with open(os.path.join(beauty_dir, "lookup", "beauty_lookup.png"), "wb") as f:
        f.write(cube)
    with open(os.path.join(beauty_dir, "BeautyLookupImages.cpp"), "w", encoding="ascii", newline="\n") as f:
        f.write(cpp_source(gray, cube))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Kelvo surface textures, drawn by this script (no picture is downloaded).

Every texture is white-based and tinted by the colour of the mesh that wears
it. A box maps the whole texture onto each of its six faces, turned a quarter
on some of them, so the patterns read the same either way round.

  resources/textures/panel.png      painted metal: darker rounded edges, a panel gap
  resources/textures/glass.png      a window pane with a bright streak of sky
  resources/textures/windows3.png   a wall of 3 x 3 windows in their frames (houses)
  resources/textures/windows8.png   8 x 8 windows, a few lit (towers)
  resources/textures/tiles.png      roof tiles
  resources/textures/plaster.png    rough wall plaster
  resources/textures/bark.png       tree bark and poles
  resources/textures/leaves.png     leafy crowns and hedges
  resources/textures/beam.png       a beam of light fading from its lamp (the top row)

Usage: gen_textures.py [--res DIR]   (DIR defaults to the repository's resources/)
"""

import argparse
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_RES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))


def png(path, w, h, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..1, y = 0 at the top."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            for c in pixel(x, y):
                rows.append(max(0, min(255, int(round(c * 255)))))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def noise(x, y, seed):
    """Deterministic value noise in 0..1 from integer coordinates."""
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def smooth_noise(x, y, cell, seed):
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = noise(x0, y0, seed), noise(x0 + 1, y0, seed)
    c, d = noise(x0, y0 + 1, seed), noise(x0 + 1, y0 + 1, seed)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def edge(t):
    """0 in the middle of a face, 1 at its border."""
    return abs(t * 2 - 1)


def grey(v, a=1.0):
    return (v, v, v, a)


def panel(x, y, n=64):
    u, v = (x + 0.5) / n, (y + 0.5) / n
    e = max(edge(u), edge(v))
    shade = 1.0 - 0.28 * max(0.0, (e - 0.6) / 0.4) ** 2
    shade += 0.06 * (1 - e)  # a soft sheen in the middle
    if 0.86 < e < 0.9:
        shade *= 0.72  # the gap between panels
    return grey(min(1.0, shade * (0.97 + 0.03 * noise(x, y, 3))))


def glass(x, y, n=64):
    u, v = (x + 0.5) / n, (y + 0.5) / n
    streak = max(0.0, 1 - abs((u + v) - 0.8) / 0.12)
    e = max(edge(u), edge(v))
    g = 0.75 + 0.25 * (1 - e) + 0.35 * streak
    return (min(1.0, g * 0.92), min(1.0, g * 0.97), min(1.0, g), 1)


def windows(cells, lit_seed=None):
    def px(x, y, n=128):
        u, v = (x + 0.5) / n, (y + 0.5) / n
        cu, cv = u * cells % 1.0, v * cells % 1.0
        iu, iv = int(u * cells), int(v * cells)
        wall = 0.93 + 0.07 * smooth_noise(x, y, 6, 11)
        inset = 0.2 if cells <= 3 else 0.16
        if inset < cu < 1 - inset and inset < cv < 1 - inset:
            if lit_seed is not None and noise(iu, iv, lit_seed) > 0.78:
                return (1.0, 0.9, 0.62, 1)  # a lit room
            shine = 0.18 * max(0.0, 1 - abs((cu + cv) - 0.9) / 0.18)
            return (0.32 + shine, 0.38 + shine, 0.48 + shine, 1)
        if inset - 0.05 < cu < 1 - inset + 0.05 and inset - 0.05 < cv < 1 - inset + 0.05:
            return grey(1.0)  # the frame
        return grey(wall)
    return px


def tiles(x, y, n=64):
    row = y // 8
    off = 4 if row % 2 else 0
    cu = ((x + off) % 8) / 8.0
    cv = (y % 8) / 8.0
    shade = 0.78 + 0.22 * cv - (0.18 if cu < 0.1 else 0)
    return grey(shade * (0.92 + 0.08 * noise(x // 8, row, 5)))


def plaster(x, y, n=64):
    return grey(0.86 + 0.1 * smooth_noise(x, y, 5, 21) + 0.04 * noise(x, y, 22))


def bark(x, y, n=64):
    ridge = 0.5 + 0.5 * math.sin(x / n * math.pi * 10 + 2 * smooth_noise(x, y, 8, 31))
    return grey(0.7 + 0.3 * ridge * (0.8 + 0.2 * noise(x, y, 32)))


def leaves(x, y, n=64):
    blob = smooth_noise(x, y, 4, 41) * 0.6 + smooth_noise(x, y, 9, 42) * 0.4
    return grey(0.7 + 0.35 * blob)


def beam(x, y, w=16, h=64):
    along = (y + 0.5) / h  # 0 at the lamp, 1 at the far end
    across = edge((x + 0.5) / w)
    a = (1 - along) ** 1.6 * (1 - 0.5 * across)
    return (1, 1, 1, a)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=DEFAULT_RES)
    res = ap.parse_args().res
    out = os.path.join(res, "textures")
    png(os.path.join(out, "panel.png"), 64, 64, panel)
    png(os.path.join(out, "glass.png"), 64, 64, glass)
    png(os.path.join(out, "windows3.png"), 128, 128, windows(3))
    png(os.path.join(out, "windows8.png"), 128, 128, windows(8, lit_seed=7))
    png(os.path.join(out, "tiles.png"), 64, 64, tiles)
    png(os.path.join(out, "plaster.png"), 64, 64, plaster)
    png(os.path.join(out, "bark.png"), 64, 64, bark)
    png(os.path.join(out, "leaves.png"), 64, 64, leaves)
    png(os.path.join(out, "beam.png"), 16, 64, beam)
    print("wrote 9 textures under %s" % out)


if __name__ == "__main__":
    sys.exit(main())

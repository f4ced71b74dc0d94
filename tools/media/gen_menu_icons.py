#!/usr/bin/env python3
"""Draws the pictures of the menu, shop and bank screens that the shared icon
set lacks, in the same style and with the same drawing kit (gen_icons.py):

    icons/home, icons/arrow_left, icons/arrow_right, icons/upgrade, icons/info,
    icons/check, icons/pip_on, icons/pip_off, icons/endless_road

    python3 tools/media/gen_menu_icons.py [--res DIR]

The output is byte-for-byte the same on every run.
"""
import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_icons as g  # noqa: E402


def home_shape():
    roof = g.dilate(g.poly((14, 62), (64, 16), (114, 62)), 4)
    body = g.rect(30, 58, 68, 52)
    door = [g.rect(54, 78, 20, 32)[0][::-1]]
    return [g.oriented(c) for c in roof + body] + door


def home(c):
    g.glyph(c, home_shape())


def arrow_shape(right):
    pts = [(36, 14), (94, 64), (36, 114), (22, 100), (64, 64), (22, 28)]
    if not right:
        pts = [(128 - x, y) for x, y in pts]
    return [g.oriented(pts)]


def arrow_left(c):
    g.glyph(c, arrow_shape(False))


def arrow_right(c):
    g.glyph(c, arrow_shape(True))


def upgrade(c):
    up = g.poly((64, 12), (112, 62), (84, 62), (84, 114), (44, 114), (44, 62), (16, 62))
    c.shadow(up)
    m = c.outlined(up, g.vgrad(12, g.GREEN_HI, 114, g.GREEN_LO))
    c.gloss(m, 50, 40, 10, 20, -20, 0.45)


def info(c):
    disc = g.circle(64, 64, 54)
    c.shadow(disc)
    m = c.outlined(disc, g.vgrad(10, g.BLUE_HI, 118, g.BLUE_LO))
    c.gloss(m, 44, 36, 20, 10, -30, 0.4)
    c.fill(g.circle(64, 36, 10), g.WHITE)
    c.fill(g.rrect(55, 54, 18, 46, 6), g.WHITE)


def check(c):
    disc = g.circle(64, 64, 54)
    c.shadow(disc)
    m = c.outlined(disc, g.vgrad(10, g.GREEN_HI, 118, g.GREEN_LO))
    c.gloss(m, 44, 36, 20, 10, -30, 0.4)
    tick = g.stroke([(34, 66), (56, 88), (96, 42)], 16)
    c.fill(g.dilate(tick, 3), g.OUTLINE, 0.5)
    c.fill(tick, g.WHITE)


def pip_on(c):
    d = g.circle(64, 64, 46)
    m = c.outlined(d, g.vgrad(18, g.GOLD_HI, 110, g.GOLD_LO), 10)
    c.gloss(m, 48, 44, 16, 9, -30, 0.5)


def pip_off(c):
    d = g.circle(64, 64, 46)
    c.outlined(d, g.vgrad(18, g.CREAM, 110, g.CREAM_DARK), 10)


def endless_road(c):
    m = g.badge_base(c, g.GRASS, g.SKY_HI, g.SKY)
    c.fill(g.ellipse(64, 112, 70, 34), g.GRASS, clip=m)
    road = g.poly((52, 40), (76, 40), (112, 128), (16, 128))
    c.fill(road, g.hexc("#5B6069"), clip=m)
    for y0 in (48, 66, 90):
        h = 8 + (y0 - 40) * 0.18
        c.fill(g.rect(62, y0, 4 + (y0 - 40) * 0.08, h), g.WHITE, clip=m)
    inf = g.stroke([(64 + 22 * math.sin(t / 24.0 * 2 * math.pi),
                     30 + 9 * math.sin(t / 12.0 * 2 * math.pi)) for t in range(25)], 7)
    c.fill(g.dilate(inf, 3), g.OUTLINE, clip=m)
    c.fill(inf, g.GOLD_HI, clip=m)


ICONS = [
    (home, "icons/home", 128),
    (arrow_left, "icons/arrow_left", 128),
    (arrow_right, "icons/arrow_right", 128),
    (upgrade, "icons/upgrade", 128),
    (info, "icons/info", 128),
    (check, "icons/check", 128),
    (pip_on, "icons/pip_on", 64),
    (pip_off, "icons/pip_off", 64),
    (endless_road, "icons/endless_road", 256),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.normpath(os.path.join(HERE, "..", "..", "resources")))
    args = ap.parse_args()
    for fn, name, px in ICONS:
        g.write_png(args.res, name, g.render_icon(fn, px))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the run HUD's own pictures in the style of gen_icons.py (whose
rasteriser, shapes and palette it uses):

  icons/hud/pause, restart, home, play, hand   round-button glyphs and the hint's hand
  sprites/hud_panel                            dark see-through panel behind HUD texts (nine-sliced)
  sprites/select_frame                         the rim of a chosen card (nine-sliced)
  sprites/stick_round, stick_track             the stick's backdrops: all directions, sideways only
  sprites/stick_knob                           the knob under the thumb
  sprites/countdown                            the disc behind "3", "2", "1" and "go"

    python3 tools/media/gen_hud_pictures.py [--res DIR]

The output is byte-for-byte the same on every run.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_icons as g  # noqa: E402


def pause(c):
    bars = g.rrect(36, 26, 20, 76, 7) + g.rrect(72, 26, 20, 76, 7)
    g.glyph(c, bars)


def restart(c):
    arc = g.arc_pts(64, 66, 34, 210, 500)
    shape = g.stroke(arc, 16)
    tip = g.poly((78, 14), (106, 36), (72, 52))
    g.glyph(c, shape + tip)


def home(c):
    roof = g.poly((64, 16), (114, 62), (98, 62), (98, 110), (30, 110), (30, 62), (14, 62))
    door = g.rrect(54, 74, 20, 36, 5)
    g.glyph(c, roof)
    c.fill(door, g.hexc("#C98B55"))


def play(c):
    g.glyph(c, g.poly((42, 22), (106, 64), (42, 106)))


def hand(c):
    """A pointing hand seen from above: the finger on the stick's knob."""
    palm = g.rrect(34, 58, 60, 58, 22)
    finger = g.rrect(50, 8, 24, 70, 12)
    thumb = g.xform(g.rrect(18, 62, 22, 44, 11), rot=-28, ox=30, oy=84)
    shape = palm + finger + thumb
    c.shadow(shape)
    m = c.outlined(shape, g.vgrad(8, g.hexc("#FFE3C8"), 116, g.hexc("#F2B98F")))
    for y in (70, 84):
        c.fill(g.stroke([(70, y), (88, y)], 3), g.OUTLINE, 0.35, clip=m)
    c.fill(g.ellipse(62, 18, 6, 5), g.WHITE, 0.6, clip=m)


def hud_panel():
    c = g.Canvas(96, 96)
    body = g.rrect(4, 4, 88, 88, 26)
    c.fill(g.dilate(body, 3), g.hexc("#1E1410"), 0.55)
    c.fill(body, g.hexc("#2B2118"), 0.55)
    c.fill(g.rrect(10, 8, 76, 14, 7), g.WHITE, 0.10)
    return c, [32, 32, 32, 32]


def stick_round():
    c = g.Canvas(256, 256)
    c.fill(g.circle(128, 128, 124), g.hexc("#FFFFFF"), 0.22)
    c.fill(g.ring(128, 128, 120, 6), g.WHITE, 0.7)
    c.fill(g.ring(128, 128, 64, 3), g.WHITE, 0.35)
    for tip in (((128, 18), (112, 38), (144, 38)), ((128, 238), (112, 218), (144, 218)),
                ((18, 128), (38, 112), (38, 144)), ((238, 128), (218, 112), (218, 144))):
        c.fill(g.poly(*tip), g.WHITE, 0.8)
    return c


def stick_track():
    c = g.Canvas(256, 128)
    body = g.rrect(4, 24, 248, 80, 40)
    c.fill(body, g.WHITE, 0.22)
    c.fill(g.stroke([(44, 64), (212, 64)], 6), g.WHITE, 0.35)
    c.fill(g.dilate(body, 3), g.WHITE, 0.0)
    for tip in (((10, 64), (32, 46), (32, 82)), ((246, 64), (224, 46), (224, 82))):
        c.fill(g.poly(*tip), g.WHITE, 0.85)
    outline = g.stroke(g.rrect(4, 24, 248, 80, 40)[0], 5, closed=True)
    c.fill(outline, g.WHITE, 0.7)
    return c


def stick_knob():
    c = g.Canvas(128, 128)
    disc = g.circle(64, 64, 54)
    c.shadow(disc)
    m = c.outlined(disc, g.vgrad(8, g.hexc("#FFE27A"), 120, g.hexc("#E89A12")))
    c.fill(g.ring(64, 64, 30, 4), g.hexc("#C97A06"), 0.6, clip=m)
    c.gloss(m, 48, 36, 22, 12, -20, 0.45)
    return c


def select_frame():
    """A bright rim around the chosen card; its middle is clear."""
    c = g.Canvas(96, 96)
    outer = g.rrect(3, 3, 90, 90, 26)
    c.fill(g.stroke(outer[0], 9, closed=True), g.hexc("#3C8C3A"))
    c.fill(g.stroke(outer[0], 5, closed=True), g.hexc("#9BE06A"))
    return c, [32, 32, 32, 32]


def countdown_disc():
    c = g.Canvas(192, 192)
    disc = g.circle(96, 96, 84)
    c.fill(g.circle(96, 102, 86), g.OUTLINE, 0.25)
    c.fill(g.dilate(disc, 6), g.OUTLINE)
    m = c.fill(disc, g.vgrad(12, g.hexc("#FFB35C"), 180, g.hexc("#E0641A")))
    c.fill(g.ellipse(96, 50, 58, 24), g.WHITE, 0.3, clip=m)
    return c


ICONS = [
    (pause, "icons/hud/pause"),
    (restart, "icons/hud/restart"),
    (home, "icons/hud/home"),
    (play, "icons/hud/play"),
    (hand, "icons/hud/hand"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.normpath(os.path.join(here, "..", "..", "resources")))
    args = ap.parse_args()
    n = 0
    for fn, name in ICONS:
        g.write_png(args.res, name, g.render_icon(fn))
        n += 1
    for name, (c, border) in (("sprites/hud_panel", hud_panel()), ("sprites/select_frame", select_frame())):
        g.write_png(args.res, name, c, border)
        n += 1
    for name, c in (("sprites/stick_round", stick_round()), ("sprites/stick_track", stick_track()),
                    ("sprites/stick_knob", stick_knob()), ("sprites/countdown", countdown_disc())):
        g.write_png(args.res, name, c)
        n += 1
    print("wrote %d pictures" % n)


if __name__ == "__main__":
    main()

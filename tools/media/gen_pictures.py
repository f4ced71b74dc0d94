#!/usr/bin/env python3
"""Draws the interface pictures of the game: buttons and panels (with their
nine-slice borders), stars, the two currencies, and the icons of bonuses,
level achievements, the four achievement ladders and tasks.

Only the standard library: shapes are signed distance functions sampled
once per pixel with a one-pixel soft edge, written as RGBA PNG (zlib).

    python3 tools/media/gen_pictures.py [--out resources/ui]
"""
import argparse
import math
import os
import struct
import zlib

# --- palette (shared with the world's bright meadow-and-sky look) ----------
GOLD = (255, 196, 40)
GOLD_DARK = (196, 126, 16)
JEM = (70, 190, 255)
JEM_DARK = (28, 104, 196)
GREEN = (104, 196, 64)
GREEN_DARK = (52, 128, 36)
ORANGE = (255, 150, 40)
ORANGE_DARK = (200, 90, 20)
BLUE = (64, 150, 230)
BLUE_DARK = (30, 84, 170)
RED = (232, 72, 60)
RED_DARK = (160, 36, 30)
GREY = (160, 164, 172)
GREY_DARK = (96, 100, 110)
PURPLE = (150, 96, 220)
PURPLE_DARK = (90, 52, 150)
CREAM = (255, 246, 222)
INK = (52, 40, 30)
WHITE = (255, 255, 255)


# --- PNG -------------------------------------------------------------------
def write_png(path, w, h, pixels):
    """pixels: bytearray of w*h*4 RGBA, first row at the top."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw += pixels[y * w * 4:(y + 1) * w * 4]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


# --- shapes as signed distances (negative inside), in pixels ----------------
def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def sd_round_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def sd_segment(ax, ay, bx, by, half_width):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - half_width
    return f


def sd_polyline(points, half_width):
    segs = [sd_segment(*points[i], *points[i + 1], half_width) for i in range(len(points) - 1)]
    return lambda x, y: min(s(x, y) for s in segs)


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
            d = min(d, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d
    return f


def sd_arc(cx, cy, r, a0, a1, half_width):
    """Arc from angle a0 to a1 (degrees, counter-clockwise, y up on screen)."""
    def f(x, y):
        ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, (a0 % 360) + ((a1 - a0) % 360 or 360)
        if lo <= ang <= hi or lo <= ang + 360 <= hi:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        ends = []
        for a in (a0, a1):
            ex, ey = cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))
            ends.append(math.hypot(x - ex, y - ey) - half_width)
        return min(ends)
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# --- canvas ----------------------------------------------------------------
class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def fill(self, sdf, color, color2=None, alpha=1.0, bbox=None):
        """Paints a shape; color2 makes a top-to-bottom gradient."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            t = y / max(1, self.h - 1)
            c = color if color2 is None else tuple(color[i] + (color2[i] - color[i]) * t for i in range(3))
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = sdf(x + 0.5, y + 0.5)
                cov = 0.5 - d
                if cov <= 0:
                    continue
                a = min(1.0, cov) * alpha
                i = (y * self.w + x) * 4
                da = self.px[i + 3] / 255.0
                oa = a + da * (1 - a)
                for k in range(3):
                    src, dst = c[k], self.px[i + k]
                    self.px[i + k] = int(round((src * a + dst * da * (1 - a)) / oa)) if oa > 0 else 0
                self.px[i + 3] = int(round(oa * 255))

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


# --- pieces ----------------------------------------------------------------
def badge(c, fill, dark):
    s = c.w
    c.fill(sd_circle(s / 2, s / 2 + 2, s / 2 - 3), dark, alpha=0.45)  # drop shadow
    c.fill(sd_circle(s / 2, s / 2, s / 2 - 4), dark)
    c.fill(sd_circle(s / 2, s / 2, s / 2 - 8), tuple(min(255, v + 50) for v in fill), fill)


def coin(c, cx, cy, r):
    c.fill(sd_circle(cx, cy + r * 0.08, r), GOLD_DARK)
    c.fill(sd_circle(cx, cy, r), (255, 226, 110), GOLD)
    c.fill(sd_ring(cx, cy, r * 0.68, r * 0.07), GOLD_DARK)
    c.fill(sd_round_rect(cx - r * 0.12, cy - r * 0.4, cx + r * 0.12, cy + r * 0.4, r * 0.1), GOLD_DARK)


def jem(c, cx, cy, r):
    top = [(cx - r, cy - r * 0.25), (cx - r * 0.55, cy - r * 0.75), (cx + r * 0.55, cy - r * 0.75), (cx + r, cy - r * 0.25)]
    body = top + [(cx, cy + r * 0.95)]
    c.fill(sd_polygon(body), JEM_DARK)
    c.fill(sd_polygon([(cx - r * 0.82, cy - r * 0.25), (cx + r * 0.82, cy - r * 0.25), (cx, cy + r * 0.78)]), JEM)
    c.fill(sd_polygon([(cx - r * 0.5, cy - r * 0.66), (cx + r * 0.5, cy - r * 0.66), (cx + r * 0.8, cy - r * 0.3), (cx - r * 0.8, cy - r * 0.3)]),
           (180, 236, 255))


def star(c, cx, cy, r, fill, dark):
    c.fill(sd_polygon(star_points(cx, cy + r * 0.06, r, r * 0.45)), dark)
    c.fill(sd_polygon(star_points(cx, cy, r * 0.9, r * 0.4)), tuple(min(255, v + 40) for v in fill), fill)


def crossed(c, s, color=RED):
    m = s * 0.22
    c.fill(sd_ring(s / 2, s / 2, s * 0.3, s * 0.045), color)
    c.fill(sd_segment(s / 2 - s * 0.21, s / 2 + s * 0.21, s / 2 + s * 0.21, s / 2 - s * 0.21, s * 0.045), color)
    return m


def helmet(c, s, col=WHITE):
    cx, cy, r = s / 2, s * 0.56, s * 0.25
    dome = intersect(sd_circle(cx, cy, r), lambda x, y: y - cy)
    c.fill(union(dome, sd_round_rect(cx - r * 1.2, cy - s * 0.02, cx + r * 1.2, cy + s * 0.07, s * 0.03)), col)
    c.fill(sd_segment(cx, cy - r * 0.95, cx, cy - r * 0.2, s * 0.02), GREY_DARK)


def umbrella(c, s, col=WHITE):
    cx, cy, r = s / 2, s * 0.5, s * 0.28
    canopy = intersect(sd_circle(cx, cy, r), lambda x, y: y - cy)
    bites = union(*[sd_circle(cx + dx * r, cy + s * 0.015, r * 0.34) for dx in (-0.66, 0, 0.66)])
    c.fill(subtract(canopy, bites), col)
    c.fill(sd_segment(cx, cy, cx, cy + s * 0.22, s * 0.025), col)
    c.fill(sd_arc(cx - s * 0.055, cy + s * 0.22, s * 0.055, 180, 360, s * 0.025), col)


def bolt(c, s, col=WHITE):
    k = s / 100
    c.fill(sd_polygon([(56 * k, 16 * k), (28 * k, 56 * k), (48 * k, 56 * k), (40 * k, 86 * k), (72 * k, 42 * k), (52 * k, 42 * k)]), col)


def magnet(c, s):
    cx, cy, r = s / 2, s * 0.46, s * 0.2
    c.fill(sd_arc(cx, cy, r, 180, 360, s * 0.075), RED)
    for dx in (-r, r):
        c.fill(sd_round_rect(cx + dx - s * 0.075, cy - s * 0.16, cx + dx + s * 0.075, cy + s * 0.02, 1), RED)
        c.fill(sd_round_rect(cx + dx - s * 0.075, cy - s * 0.24, cx + dx + s * 0.075, cy - s * 0.15, 1), WHITE)


def x2(c, s, col=WHITE):
    w = s * 0.045
    c.fill(sd_segment(s * 0.24, s * 0.4, s * 0.44, s * 0.64, w), col)
    c.fill(sd_segment(s * 0.44, s * 0.4, s * 0.24, s * 0.64, w), col)
    two = [(s * 0.52, s * 0.38), (s * 0.6, s * 0.31), (s * 0.7, s * 0.32), (s * 0.74, s * 0.4), (s * 0.7, s * 0.48),
           (s * 0.53, s * 0.66), (s * 0.76, s * 0.66)]
    c.fill(sd_polyline(two, w), col)


def brake(c, s, col=WHITE):
    c.fill(sd_polygon([(s / 2 + s * 0.3 * math.cos(math.radians(22.5 + 45 * i)), s / 2 + s * 0.3 * math.sin(math.radians(22.5 + 45 * i)))
                       for i in range(8)]), col)
    c.fill(sd_round_rect(s * 0.3, s * 0.45, s * 0.7, s * 0.55, s * 0.02), RED_DARK)


def car(c, s, col=WHITE):
    c.fill(sd_round_rect(s * 0.2, s * 0.46, s * 0.8, s * 0.62, s * 0.05), col)
    c.fill(sd_round_rect(s * 0.32, s * 0.34, s * 0.66, s * 0.5, s * 0.06), col)
    for x in (0.33, 0.67):
        c.fill(sd_circle(s * x, s * 0.63, s * 0.075), INK)


def bus(c, s, col=WHITE):
    c.fill(sd_round_rect(s * 0.16, s * 0.32, s * 0.84, s * 0.64, s * 0.05), col)
    for i in range(4):
        x = s * (0.21 + i * 0.15)
        c.fill(sd_round_rect(x, s * 0.37, x + s * 0.11, s * 0.47, s * 0.02), BLUE_DARK)
    for x in (0.3, 0.7):
        c.fill(sd_circle(s * x, s * 0.65, s * 0.07), INK)


def bike(c, s, col=WHITE):
    w = s * 0.03
    for x in (0.3, 0.7):
        c.fill(sd_ring(s * x, s * 0.6, s * 0.12, w), col)
    c.fill(sd_polyline([(s * 0.3, s * 0.6), (s * 0.45, s * 0.42), (s * 0.62, s * 0.42), (s * 0.7, s * 0.6)], w), col)
    c.fill(sd_polyline([(s * 0.58, s * 0.33), (s * 0.62, s * 0.42)], w), col)
    c.fill(sd_round_rect(s * 0.4, s * 0.36, s * 0.52, s * 0.41, s * 0.02), col)


def dodge(c, s, col=WHITE):
    w = s * 0.05
    c.fill(sd_polyline([(s * 0.3, s * 0.75), (s * 0.3, s * 0.5), (s * 0.62, s * 0.32)], w), col)
    c.fill(sd_polygon([(s * 0.58, s * 0.2), (s * 0.76, s * 0.28), (s * 0.64, s * 0.44)]), col)


def speedo(c, s, col=WHITE):
    c.fill(sd_arc(s / 2, s * 0.6, s * 0.28, 0, 180, s * 0.04), col)
    c.fill(sd_segment(s / 2, s * 0.6, s * 0.68, s * 0.4, s * 0.035), RED)
    c.fill(sd_circle(s / 2, s * 0.6, s * 0.05), col)


def wind(c, s, col=WHITE):
    w = s * 0.03
    for i, y in enumerate((0.38, 0.5, 0.62)):
        pts = [(s * (0.24 + 0.52 * t / 10), s * y + math.sin(t / 10 * 2 * math.pi + i) * s * 0.04) for t in range(11)]
        c.fill(sd_polyline(pts, w), col)


def flag(c, s, col=WHITE):
    c.fill(sd_segment(s * 0.34, s * 0.22, s * 0.34, s * 0.8, s * 0.03), col)
    c.fill(sd_polygon([(s * 0.36, s * 0.24), (s * 0.72, s * 0.34), (s * 0.36, s * 0.46)]), col)


def infinity(c, s, col=WHITE):
    c.fill(sd_ring(s * 0.37, s * 0.5, s * 0.12, s * 0.035), col)
    c.fill(sd_ring(s * 0.63, s * 0.5, s * 0.12, s * 0.035), col)


def video(c, s, col=WHITE):
    c.fill(sd_round_rect(s * 0.22, s * 0.32, s * 0.78, s * 0.68, s * 0.06), col)
    c.fill(sd_polygon([(s * 0.44, s * 0.4), (s * 0.44, s * 0.6), (s * 0.61, s * 0.5)]), RED)


def play(c, s, col=WHITE):
    c.fill(sd_polygon([(s * 0.38, s * 0.28), (s * 0.38, s * 0.72), (s * 0.74, s * 0.5)]), col)


def pause(c, s, col=WHITE):
    for x in (0.36, 0.56):
        c.fill(sd_round_rect(s * x, s * 0.28, s * (x + 0.09), s * 0.72, s * 0.02), col)


def close(c, s, col=WHITE):
    w = s * 0.06
    c.fill(sd_segment(s * 0.32, s * 0.32, s * 0.68, s * 0.68, w), col)
    c.fill(sd_segment(s * 0.68, s * 0.32, s * 0.32, s * 0.68, w), col)


def back(c, s, col=WHITE):
    w = s * 0.06
    c.fill(sd_polyline([(s * 0.56, s * 0.28), (s * 0.34, s * 0.5), (s * 0.56, s * 0.72)], w), col)


def lock(c, s, col=WHITE):
    c.fill(sd_arc(s / 2, s * 0.44, s * 0.13, 0, 180, s * 0.04), col)
    c.fill(sd_round_rect(s * 0.3, s * 0.44, s * 0.7, s * 0.74, s * 0.05), col)
    c.fill(sd_circle(s / 2, s * 0.57, s * 0.045), GREY_DARK)


def sound(c, s, col=WHITE):
    c.fill(sd_polygon([(s * 0.24, s * 0.42), (s * 0.36, s * 0.42), (s * 0.52, s * 0.28), (s * 0.52, s * 0.72), (s * 0.36, s * 0.58), (s * 0.24, s * 0.58)]), col)
    c.fill(sd_arc(s * 0.52, s * 0.5, s * 0.12, -50, 50, s * 0.03), col)
    c.fill(sd_arc(s * 0.52, s * 0.5, s * 0.22, -50, 50, s * 0.03), col)


def music(c, s, col=WHITE):
    c.fill(sd_circle(s * 0.38, s * 0.66, s * 0.09), col)
    c.fill(sd_circle(s * 0.66, s * 0.6, s * 0.09), col)
    c.fill(sd_segment(s * 0.46, s * 0.66, s * 0.46, s * 0.28, s * 0.03), col)
    c.fill(sd_segment(s * 0.74, s * 0.6, s * 0.74, s * 0.22, s * 0.03), col)
    c.fill(sd_polygon([(s * 0.43, s * 0.26), (s * 0.77, s * 0.2), (s * 0.77, s * 0.3), (s * 0.43, s * 0.36)]), col)


def dot(c, s, col=WHITE):
    c.fill(sd_circle(s / 2, s / 2, s * 0.12), col)


def small_star(c, s, col=WHITE):
    c.fill(sd_polygon(star_points(s / 2, s / 2 + s * 0.02, s * 0.28, s * 0.12)), col)


def small_coin(c, s):
    coin(c, s / 2, s / 2, s * 0.26)


def with_cross(draw):
    def f(c, s):
        draw(c, s)
        crossed(c, s)
    return f


# --- the picture set --------------------------------------------------------
def icon(out, name, fill, dark, draw, size=128):
    c = Canvas(size, size)
    badge(c, fill, dark)
    draw(c, size)
    c.save(os.path.join(out, name + ".png"))


def button(out, name, fill, dark, w=192, h=96, r=30):
    c = Canvas(w, h)
    c.fill(sd_round_rect(2, 6, w - 2, h - 1, r), dark, alpha=0.5)
    c.fill(sd_round_rect(2, 2, w - 2, h - 6, r), dark)
    c.fill(sd_round_rect(6, 5, w - 6, h - 11, r - 4), tuple(min(255, v + 60) for v in fill), fill)
    c.fill(sd_round_rect(14, 9, w - 14, h / 2 - 4, r - 12), WHITE, alpha=0.22)
    c.save(os.path.join(out, name + ".png"))
    border(out, name, r + 6, r + 6, r + 6, r + 6)


def panel(out, name, fill, edge, w=128, h=128, r=28):
    c = Canvas(w, h)
    c.fill(sd_round_rect(1, 4, w - 1, h - 1, r), (0, 0, 0), alpha=0.25)
    c.fill(sd_round_rect(1, 1, w - 1, h - 4, r), edge)
    c.fill(sd_round_rect(6, 6, w - 6, h - 9, r - 5), fill)
    c.save(os.path.join(out, name + ".png"))
    border(out, name, r + 8, r + 8, r + 8, r + 8)


def border(out, name, left, bottom, right, top):
    with open(os.path.join(out, name + ".png.json"), "w") as f:
        f.write('{"border": [%d, %d, %d, %d]}\n' % (left, bottom, right, top))


def bar(out, name, fill, dark, w=128, h=32):
    c = Canvas(w, h)
    c.fill(sd_round_rect(1, 1, w - 1, h - 1, h / 2 - 1), dark)
    c.fill(sd_round_rect(3, 3, w - 3, h - 4, h / 2 - 3), tuple(min(255, v + 50) for v in fill), fill)
    c.save(os.path.join(out, name + ".png"))
    border(out, name, h // 2, h // 2, h // 2, h // 2)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "resources", "ui"))
    args = ap.parse_args()
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)

    for name, fill, dark in (("btn_green", GREEN, GREEN_DARK), ("btn_orange", ORANGE, ORANGE_DARK), ("btn_blue", BLUE, BLUE_DARK),
                             ("btn_red", RED, RED_DARK), ("btn_grey", GREY, GREY_DARK), ("btn_purple", PURPLE, PURPLE_DARK)):
        button(out, name, fill, dark)
    panel(out, "panel", CREAM, (214, 160, 92))
    panel(out, "panel_dark", (40, 54, 84), (24, 32, 52))
    panel(out, "panel_blue", (210, 236, 255), BLUE)
    bar(out, "bar_back", (70, 60, 56), (40, 32, 30))
    bar(out, "bar_fill", GREEN, GREEN_DARK)
    bar(out, "bar_nitro", ORANGE, ORANGE_DARK)
    bar(out, "bar_brake", BLUE, BLUE_DARK)

    for name, fill, dark in (("star_on", GOLD, GOLD_DARK), ("star_off", GREY, GREY_DARK)):
        c = Canvas(128, 128)
        star(c, 64, 66, 58, fill, dark)
        c.save(os.path.join(out, name + ".png"))
    c = Canvas(128, 128)
    coin(c, 64, 64, 56)
    c.save(os.path.join(out, "icon_coin.png"))
    c = Canvas(128, 128)
    jem(c, 64, 60, 58)
    c.save(os.path.join(out, "icon_jem.png"))
    icon(out, "icon_video", PURPLE, PURPLE_DARK, video)

    bonuses = {"Coin": (GOLD, GOLD_DARK, lambda c, s: small_coin(c, s)), "Helmet": (BLUE, BLUE_DARK, helmet),
               "Magnet": (GREY, GREY_DARK, lambda c, s: magnet(c, s)), "X2": (PURPLE, PURPLE_DARK, x2),
               "Umbrella": (GREEN, GREEN_DARK, umbrella), "Nitro": (ORANGE, ORANGE_DARK, bolt),
               "Break": (RED, RED_DARK, brake), "Star": (GOLD, GOLD_DARK, small_star)}
    for name, (fill, dark, draw) in bonuses.items():
        icon(out, "bonus_" + name, fill, dark, draw)

    achievs = {"Dodge": dodge, "Nobrakes": with_cross(brake), "Nitro": bolt, "Motoglass": bike, "Busglass": bus,
               "Carglass": car, "Maxvel": speedo, "Noturbulent": with_cross(wind), "Noumbrella": with_cross(umbrella),
               "NoElectro": with_cross(bolt)}
    for name, draw in achievs.items():
        icon(out, "achiev_" + name, BLUE, BLUE_DARK, draw)

    ladders = {"LevelCount": flag, "StarCount": small_star, "EndlessCount": infinity, "VideoCount": video}
    for name, draw in ladders.items():
        icon(out, "achieve_" + name, GOLD, GOLD_DARK, draw)

    tasks = {"None": dot, "NoBreak": with_cross(brake), "TakeScores": small_star, "TakeCoins": lambda c, s: small_coin(c, s),
             "DodgeScores": dodge, "DodgeBike": bike, "DodgeCar": car, "DodgeBus": bus, "UseHelmet": helmet,
             "UseUmbrella": umbrella, "UseNitro": bolt}
    for name, draw in tasks.items():
        icon(out, "task_" + name, GREEN, GREEN_DARK, draw)

    for name, draw in (("icon_play", play), ("icon_pause", pause), ("icon_close", close), ("icon_back", back),
                       ("icon_lock", lock), ("icon_sound", sound), ("icon_music", music)):
        icon(out, name, ORANGE, ORANGE_DARK, draw)
    print("pictures written to", out)


if __name__ == "__main__":
    main()

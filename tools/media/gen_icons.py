#!/usr/bin/env python3
"""Draws the interface pictures of the game: icons into resources/icons/ and
nine-sliced button, panel, ribbon and bar backgrounds into resources/sprites/.

Only the standard library is used (a small anti-aliased polygon rasteriser and
a PNG writer on zlib), and the output is byte-for-byte the same on every run:

    python3 tools/media/gen_icons.py [--res DIR] [--sheet FILE.png]

--sheet also writes a contact sheet of everything drawn, for reviewing the set.

Style: warm meadow daylight. Every icon is a flat cartoon shape with a dark
brown outline, a soft gradient and a white gloss, so the set reads as one
family at phone sizes (48-96 canvas units). Icons are drawn on a 128-unit
design grid and rendered at 128x128 pixels.
"""
import argparse
import json
import math
import os
import struct
import zlib

# --- palette ------------------------------------------------------------------------------------

def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


OUTLINE = hexc("#4A2F1B")
TEXT_DARK = hexc("#2B2118")
WHITE = hexc("#FFFFFF")
CREAM = hexc("#FFF4D6")
CREAM_DARK = hexc("#EBD9AE")
GOLD_HI = hexc("#FFE27A")
GOLD = hexc("#FFC93C")
GOLD_LO = hexc("#E89A12")
GOLD_DEEP = hexc("#C97A06")
ORANGE_HI = hexc("#FFB35C")
ORANGE = hexc("#FF8C42")
ORANGE_LO = hexc("#E0641A")
RED_HI = hexc("#FF6B6B")
RED = hexc("#E63946")
RED_LO = hexc("#B5202E")
GREEN_HI = hexc("#9BE06A")
GREEN = hexc("#5CB85C")
GREEN_LO = hexc("#3C8C3A")
BLUE_HI = hexc("#7DB4FF")
BLUE = hexc("#3A86FF")
BLUE_LO = hexc("#2461C4")
SKY_HI = hexc("#CDEFFF")
SKY = hexc("#8FD3F4")
SKY_LO = hexc("#4FA9E0")
GRASS = hexc("#6DBE45")
GRASS_LO = hexc("#3E8E2F")
PINK_HI = hexc("#FFB3D1")
PINK = hexc("#FF5FA2")
PINK_LO = hexc("#C2185B")
GREY_HI = hexc("#E4E0DA")
GREY = hexc("#B3ABA2")
GREY_LO = hexc("#7D756C")
STEEL = hexc("#5A6270")
ROAD = hexc("#4A4E57")
PURPLE = hexc("#8E6CF0")
PURPLE_LO = hexc("#5E43C2")

OL = 6.0  # outline width on the 128 grid


# --- geometry -----------------------------------------------------------------------------------
# A shape is a list of closed contours (lists of (x, y)); it is filled with the
# non-zero rule, so overlapping pieces of the same orientation make a union and
# a contour of the opposite orientation inside another one makes a hole.

def area(c):
    a = 0.0
    for i in range(len(c)):
        x0, y0 = c[i]
        x1, y1 = c[(i + 1) % len(c)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def oriented(c, positive=True):
    return c if (area(c) >= 0) == positive else c[::-1]


def segs_for(r):
    return max(12, min(96, int(r * 1.2)))


def circle(cx, cy, r, n=None):
    n = n or segs_for(r)
    return [[(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]]


def ellipse(cx, cy, rx, ry, rot=0.0, n=None):
    n = n or segs_for(max(rx, ry))
    cr, sr = math.cos(rot), math.sin(rot)
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return [pts]


def arc_pts(cx, cy, r, a0, a1, n=None):
    """Points along an arc from angle a0 to a1 (degrees, y down, 0 = +x)."""
    n = n or max(4, int(abs(a1 - a0) / 360.0 * segs_for(r)) + 1)
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def rrect(x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    if r <= 0:
        return [[(x, y), (x + w, y), (x + w, y + h), (x, y + h)]]
    pts = []
    pts += arc_pts(x + w - r, y + r, r, -90, 0)
    pts += arc_pts(x + w - r, y + h - r, r, 0, 90)
    pts += arc_pts(x + r, y + h - r, r, 90, 180)
    pts += arc_pts(x + r, y + r, r, 180, 270)
    return [pts]


def rect(x, y, w, h):
    return [[(x, y), (x + w, y), (x + w, y + h), (x, y + h)]]


def poly(*pts):
    return [list(pts)]


def star_pts(cx, cy, R, r, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180.0 * i / n)
        rad = R if i % 2 == 0 else r
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


def star(cx, cy, R, r=None, n=5, rot=-90.0):
    return [star_pts(cx, cy, R, R * 0.47 if r is None else r, n, rot)]


def quad_bez(p0, p1, p2, n=16):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / n for i in range(1, n + 1))]


def cubic_bez(p0, p1, p2, p3, n=20):
    out = []
    for i in range(1, n + 1):
        t = i / n
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


class Path:
    """Builds one contour from lines and curves."""

    def __init__(self, x, y):
        self.pts = [(x, y)]

    def line(self, x, y):
        self.pts.append((x, y))
        return self

    def quad(self, cx, cy, x, y):
        self.pts += quad_bez(self.pts[-1], (cx, cy), (x, y))
        return self

    def cubic(self, c1x, c1y, c2x, c2y, x, y):
        self.pts += cubic_bez(self.pts[-1], (c1x, c1y), (c2x, c2y), (x, y))
        return self

    def arc(self, cx, cy, r, a0, a1):
        self.pts += arc_pts(cx, cy, r, a0, a1)[1:]
        return self

    def shape(self):
        return [self.pts]


def stroke(pts, width, closed=False, cap="round"):
    """The area a pen of `width` covers along a polyline: one quad per segment
    and a disc at every joint, all of the same orientation (a union)."""
    hw = width / 2.0
    out = []
    n = len(pts)
    last = n if closed else n - 1
    for i in range(last):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy)
        if ln < 1e-9:
            continue
        nx, ny = -dy / ln * hw, dx / ln * hw
        out.append(oriented([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    joints = range(n) if closed else (range(n) if cap == "round" else range(1, n - 1))
    for i in joints:
        x, y = pts[i]
        out.append(oriented(circle(x, y, hw, max(12, segs_for(hw)))[0]))
    return out


def dilate(shape, w):
    """The shape grown by `w` on every side."""
    out = [oriented(c) if area(c) >= 0 else c for c in shape]
    for c in shape:
        out += stroke(c, 2 * w, closed=True)
    return out


def ring(cx, cy, r, w):
    return stroke(arc_pts(cx, cy, r, 0, 360, segs_for(r))[:-1], w, closed=True)


def xform(shape, dx=0.0, dy=0.0, s=1.0, rot=0.0, ox=64.0, oy=64.0):
    """Rotates (degrees) and scales about (ox, oy), then moves."""
    cr, sr = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for c in shape:
        nc = []
        for x, y in c:
            x, y = (x - ox) * s, (y - oy) * s
            nc.append((ox + x * cr - y * sr + dx, oy + x * sr + y * cr + dy))
        out.append(nc)
    return out


def place(shape, dx, dy, s):
    """Scales about the grid origin, then moves: draws a 128-grid picture
    into the box (dx, dy, 128 s, 128 s)."""
    return xform(shape, dx, dy, s, 0.0, 0.0, 0.0)


# --- raster -------------------------------------------------------------------------------------

SUB = 6  # sub-scanlines per pixel; horizontal coverage is exact


class Mask:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.v = [0.0] * (w * h)
        self.box = (0, 0, 0, 0)  # x0, y0, x1, y1 (exclusive)


def rasterise(shape, w, h, scale):
    m = Mask(w, h)
    edges = []
    for c in shape:
        n = len(c)
        for i in range(n):
            x0, y0 = c[i]
            x1, y1 = c[(i + 1) % n]
            x0, y0, x1, y1 = x0 * scale, y0 * scale, x1 * scale, y1 * scale
            if y0 == y1:
                continue
            d = 1
            if y0 > y1:
                x0, y0, x1, y1, d = x1, y1, x0, y0, -1
            edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0), d))
    if not edges:
        return m
    ymin = max(0, int(math.floor(min(e[0] for e in edges))))
    ymax = min(h, int(math.ceil(max(e[1] for e in edges))))
    xs_all = [e[2] for e in edges] + [e[2] + e[3] * (e[1] - e[0]) for e in edges]
    bx0 = max(0, int(math.floor(min(xs_all))))
    bx1 = min(w, int(math.ceil(max(xs_all))) + 1)
    m.box = (bx0, ymin, bx1, ymax)
    edges.sort()
    inv = 1.0 / SUB
    start = 0
    v = m.v
    for py in range(ymin, ymax):
        while start < len(edges) and edges[start][1] <= py:
            start += 1
        row = [e for e in edges[start:] if e[0] < py + 1 and e[1] > py]
        if not row:
            continue
        acc = [0.0] * (w + 2)
        diff = [0.0] * (w + 2)
        for s in range(SUB):
            y = py + (s + 0.5) * inv
            xs = [(e[2] + (y - e[0]) * e[3], e[4]) for e in row if e[0] <= y < e[1]]
            if not xs:
                continue
            xs.sort()
            wind = 0
            xa = 0.0
            for x, d in xs:
                was = wind != 0
                wind += d
                if not was and wind != 0:
                    xa = x
                elif was and wind == 0:
                    a = min(max(xa, 0.0), float(w))
                    b = min(max(x, 0.0), float(w))
                    if b <= a:
                        continue
                    ia, ib = int(a), int(b)
                    if ia == ib:
                        acc[ia] += (b - a) * inv
                    else:
                        acc[ia] += (ia + 1 - a) * inv
                        diff[ia + 1] += inv
                        diff[ib] -= inv
                        acc[ib] += (b - ib) * inv
        run = 0.0
        base = py * w
        for x in range(bx0, bx1):
            run += diff[x]
            c = acc[x] + run
            if c > 0.0:
                v[base + x] = 1.0 if c > 1.0 else c
    return m


def mask_mul(a, b):
    out = Mask(a.w, a.h)
    x0, y0 = max(a.box[0], b.box[0]), max(a.box[1], b.box[1])
    x1, y1 = min(a.box[2], b.box[2]), min(a.box[3], b.box[3])
    if x1 <= x0 or y1 <= y0:
        return out
    out.box = (x0, y0, x1, y1)
    for y in range(y0, y1):
        for x in range(x0 + y * a.w, x1 + y * a.w):
            out.v[x] = a.v[x] * b.v[x]
    return out


def mask_blur(m, radius):
    """Three box passes each way, close to a gaussian."""
    r = max(1, int(radius))
    w, h = m.w, m.h
    x0, y0, x1, y1 = m.box
    x0, y0 = max(0, x0 - 3 * r), max(0, y0 - 3 * r)
    x1, y1 = min(w, x1 + 3 * r), min(h, y1 + 3 * r)
    v = m.v[:]
    k = 1.0 / (2 * r + 1)
    for _ in range(3):
        for y in range(y0, y1):
            row = v[y * w:(y + 1) * w]
            pre = [0.0]
            for x in range(w):
                pre.append(pre[-1] + row[x])
            for x in range(x0, x1):
                a, b = max(0, x - r), min(w, x + r + 1)
                v[y * w + x] = (pre[b] - pre[a]) * k
        for x in range(x0, x1):
            col = [v[y * w + x] for y in range(h)]
            pre = [0.0]
            for y in range(h):
                pre.append(pre[-1] + col[y])
            for y in range(y0, y1):
                a, b = max(0, y - r), min(h, y + r + 1)
                v[y * w + x] = (pre[b] - pre[a]) * k
    out = Mask(w, h)
    out.v = v
    out.box = (x0, y0, x1, y1)
    return out


def vgrad(y0, c0, y1, c1):
    """A paint: colour by design-grid y from c0 at y0 to c1 at y1."""
    def paint(x, y):
        t = 0.0 if y1 == y0 else min(1.0, max(0.0, (y - y0) / (y1 - y0)))
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))
    return paint


def lgrad(p0, c0, p1, c1):
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    ll = dx * dx + dy * dy or 1.0

    def paint(x, y):
        t = min(1.0, max(0.0, ((x - p0[0]) * dx + (y - p0[1]) * dy) / ll))
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))
    return paint


class Canvas:
    """Straight-alpha RGBA floats; shapes are given on the design grid and
    scaled by `scale` to pixels."""

    def __init__(self, w, h, scale=1.0):
        self.w, self.h, self.scale = w, h, scale
        self.px = [0.0] * (w * h * 4)

    def mask(self, shape):
        return rasterise(shape, self.w, self.h, self.scale)

    def paint_mask(self, m, paint, opacity=1.0):
        x0, y0, x1, y1 = m.box
        px, v, w, s = self.px, m.v, self.w, self.scale
        solid = None if callable(paint) else paint
        for y in range(y0, y1):
            for x in range(x0, x1):
                cov = v[y * w + x]
                if cov <= 0.0:
                    continue
                r, g, b, a = solid if solid else paint((x + 0.5) / s, (y + 0.5) / s)
                sa = a * cov * opacity
                if sa <= 0.0:
                    continue
                i = (y * w + x) * 4
                da = px[i + 3]
                oa = sa + da * (1.0 - sa)
                if oa <= 0.0:
                    continue
                k = da * (1.0 - sa)
                px[i] = (r * sa + px[i] * k) / oa
                px[i + 1] = (g * sa + px[i + 1] * k) / oa
                px[i + 2] = (b * sa + px[i + 2] * k) / oa
                px[i + 3] = oa

    def fill(self, shape, paint, opacity=1.0, clip=None):
        m = self.mask(shape)
        if clip is not None:
            m = mask_mul(m, clip if isinstance(clip, Mask) else self.mask(clip))
        self.paint_mask(m, paint, opacity)
        return m

    def outlined(self, shape, paint, ow=OL, color=OUTLINE):
        """Fills the shape over a dark rim `ow` wide around it; returns the
        shape's mask for clipping details into it."""
        self.fill(dilate(shape, ow), color)
        return self.fill(shape, paint)

    def shadow(self, shape, dy=4.0, blur=3.0, opacity=0.28):
        m = self.mask(xform(shape, 0, dy))
        self.paint_mask(mask_blur(m, blur * self.scale), OUTLINE, opacity)

    def gloss(self, clip, cx, cy, rx, ry, rot=0.0, opacity=0.45):
        self.fill(ellipse(cx, cy, rx, ry, math.radians(rot)), WHITE, opacity, clip=clip)

    def rgba_bytes(self):
        out = bytearray()
        for i in range(0, len(self.px), 4):
            a = self.px[i + 3]
            if a <= 0.0:
                out += b"\0\0\0\0"
                continue
            out += bytes((int(round(min(1.0, self.px[i]) * 255)), int(round(min(1.0, self.px[i + 1]) * 255)),
                          int(round(min(1.0, self.px[i + 2]) * 255)), int(round(min(1.0, a) * 255))))
        return bytes(out)


# --- PNG ----------------------------------------------------------------------------------------

def png_bytes(w, h, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    stride = w * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(h):
        row = rgba[y * stride:(y + 1) * stride]
        # Sub or Up filter, whichever leaves smaller values: small, deterministic files.
        sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 0xFF for i in range(stride))
        up = bytes((row[i] - prev[i]) & 0xFF for i in range(stride))
        cost = lambda r: sum(b if b < 128 else 256 - b for b in r)
        if cost(up) < cost(sub):
            raw += b"\2" + up
        else:
            raw += b"\1" + sub
        prev = row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- shared pieces ------------------------------------------------------------------------------


def draw_coin(c, cx=64, cy=64, r=52):
    disc = circle(cx, cy, r)
    c.shadow(disc)
    m = c.outlined(disc, vgrad(cy - r, GOLD_HI, cy + r, GOLD_LO))
    # Rim: a darker band just inside the outline, then the embossed face.
    c.fill(ring(cx, cy, r * 0.76, r * 0.07), GOLD_DEEP, 0.9, clip=m)
    c.fill(star(cx, cy + 1, r * 0.46), GOLD_DEEP)
    c.fill(star(cx - r * 0.03, cy - r * 0.03, r * 0.40), GOLD_HI)
    c.gloss(m, cx - r * 0.35, cy - r * 0.45, r * 0.42, r * 0.22, -30, 0.5)


def draw_jem(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    outer = T(poly((24, 46), (44, 22), (84, 22), (104, 46), (64, 108)))
    c.shadow(outer)
    m = c.outlined(outer, PINK)
    # Facets: a light table on top, a dark flank on the right.
    c.fill(T(poly((24, 46), (44, 22), (84, 22), (104, 46))), PINK_HI, clip=m)
    c.fill(T(poly((44, 22), (64, 46), (84, 22))), WHITE, 0.35, clip=m)
    c.fill(T(poly((64, 46), (104, 46), (64, 108))), PINK_LO, 0.8, clip=m)
    c.fill(T(poly((40, 46), (64, 46), (64, 108))), PINK_LO, 0.25, clip=m)
    for seg in ([(24, 46), (104, 46)], [(44, 22), (64, 46), (84, 22)], [(40, 46), (64, 108)], [(64, 46), (64, 108)]):
        c.fill(T(stroke(seg, 2.5)), OUTLINE, 0.45, clip=m)
    c.fill(T(star(46, 36, 9, 2.5, 4, 0)), WHITE, 0.95)


def draw_star(c, cx=64, cy=66, R=58, filled=True):
    sh = star(cx, cy, R, R * 0.5)
    rounded = dilate(xform(sh, 0, 0, 0.9, ox=cx, oy=cy), R * 0.06)
    if filled:
        c.shadow(rounded)
        m = c.outlined(rounded, vgrad(cy - R, GOLD_HI, cy + R, GOLD_LO))
        # The left half of each arm catches the light.
        c.fill(poly((cx, cy - R), (cx, cy + R), (cx - R * 1.2, cy + R), (cx - R * 1.2, cy - R)), WHITE, 0.18, clip=m)
        c.gloss(m, cx - R * 0.22, cy - R * 0.28, R * 0.24, R * 0.12, -35, 0.55)
    else:
        c.outlined(rounded, CREAM_DARK)
        c.fill(xform(rounded, 0, 0, 0.72, ox=cx, oy=cy), hexc("#D9C59A"))


def draw_helmet(c, dx=0, dy=0, s=1.0, body=RED, hi=RED_HI, lo=RED_LO):
    def T(sh):
        return place(sh, dx, dy, s)
    dome = T(Path(14, 84).cubic(14, 30, 50, 18, 66, 18).cubic(94, 18, 114, 42, 114, 74)
             .line(114, 88).line(14, 88).shape())
    brim = T(rrect(8, 80, 112, 16, 8))
    whole = dome + brim
    c.shadow(whole)
    c.fill(dilate(whole, OL * s), OUTLINE)
    m = c.fill(dome, vgrad(18 * s + dy, hi, 88 * s + dy, lo))
    c.fill(T(rect(54, 10, 20, 90)), WHITE, clip=m)
    c.fill(T(rect(54, 10, 4, 90)), hexc("#E9E2D5"), clip=m)
    c.fill(T(Path(72, 44).cubic(96, 44, 108, 56, 110, 76).line(72, 76).shape()), hexc("#2E4057"), clip=m)
    c.fill(T(Path(80, 50).cubic(94, 52, 102, 58, 104, 68).line(96, 68).cubic(94, 60, 88, 56, 80, 56).shape()),
           WHITE, 0.5, clip=m)
    c.fill(brim, vgrad(80 * s + dy, hexc("#F2EDE4"), 96 * s + dy, GREY))
    c.gloss(m, 36 * s + dx, 40 * s + dy, 14 * s, 8 * s, -40, 0.5)


def draw_magnet(c):
    path = [(38, 22), (38, 72)] + arc_pts(64, 72, 26, 180, 0, 24)[1:-1] + [(90, 72), (90, 22)]
    body = stroke(path, 30, cap="butt")
    body += rect(23, 18, 30, 10) + rect(75, 18, 30, 10)
    c.shadow(body)
    c.fill(dilate(body, OL), OUTLINE)
    m = c.fill(body, vgrad(20, RED_HI, 110, RED_LO))
    c.fill(rect(20, 10, 90, 28), vgrad(10, GREY_HI, 38, GREY), clip=m)
    c.fill(rect(20, 36, 90, 3.5), OUTLINE, 0.85, clip=m)
    c.fill(stroke(arc_pts(64, 72, 34, 175, 120, 10), 4), WHITE, 0.55, clip=m)
    c.fill(rect(28, 14, 5, 20), WHITE, 0.6, clip=m)
    c.fill(rect(80, 14, 5, 20), WHITE, 0.6, clip=m)


def x2_glyphs():
    cross = stroke([(14, 52), (44, 88)], 13) + stroke([(44, 52), (14, 88)], 13)
    two = stroke([(60, 44)] + arc_pts(84, 48, 20, 195, 340, 14)[1:] + [(62, 96), (108, 96)], 16)
    return cross + two


def draw_x2(c):
    disc = circle(64, 64, 56)
    c.shadow(disc)
    m = c.outlined(disc, vgrad(8, ORANGE_HI, 120, ORANGE_LO))
    c.gloss(m, 44, 30, 30, 14, -25, 0.35)
    g = xform(x2_glyphs(), 0, 0, 0.86)
    c.fill(dilate(g, 5), OUTLINE)
    c.fill(g, vgrad(36, WHITE, 100, hexc("#FFE9C7")))


def draw_umbrella(c, dx=0, dy=0, s=1.0, drops=False):
    def T(sh):
        return place(sh, dx, dy, s)
    handle = T(stroke([(64, 62), (64, 104)] + arc_pts(54, 104, 10, 0, 180, 10)[1:], 8))
    c.fill(dilate(handle, OL * 0.8 * s), OUTLINE)
    c.fill(handle, hexc("#8A5A3B"))
    canopy = Path(10, 66).cubic(10, 30, 36, 12, 64, 12).cubic(92, 12, 118, 30, 118, 66)
    for i in range(4):  # scalloped hem, right to left
        x1 = 118 - 27 * i
        canopy.quad(x1 - 13.5, 56, x1 - 27, 66)
    can = T(canopy.shape())
    c.shadow(can)
    c.fill(dilate(can, OL * s), OUTLINE)
    m = c.fill(can, vgrad(12 * s + dy, BLUE_HI, 66 * s + dy, BLUE))
    for x0, x1 in ((37, 64), (91, 118)):
        c.fill(T(poly((64, 8), (x0, 70), (x1 - 27, 70))), WHITE, 0.9, clip=m)
    c.fill(T(stroke([(64, 8), (64, 14)], 6)), OUTLINE)
    c.gloss(m, 38 * s + dx, 30 * s + dy, 16 * s, 7 * s, -30, 0.45)
    if drops:
        for x, y in ((22, 92), (104, 84), (96, 112)):
            d = T(Path(x, y - 12).cubic(x + 8, y - 2, x + 7, y + 6, x, y + 6).cubic(x - 7, y + 6, x - 8, y - 2, x, y - 12).shape())
            c.fill(dilate(d, 3 * s), OUTLINE)
            c.fill(d, SKY)


def flame_shape(dx=0, dy=0, s=1.0):
    return place(Path(64, 8).cubic(72, 30, 104, 44, 104, 78).cubic(104, 102, 86, 118, 64, 118)
                 .cubic(42, 118, 24, 102, 24, 78).cubic(24, 60, 36, 50, 42, 40)
                 .cubic(46, 54, 50, 60, 56, 62).cubic(56, 44, 58, 26, 64, 8).shape(), dx, dy, s)


def draw_flame(c, dx=0, dy=0, s=1.0):
    outer = flame_shape(dx, dy, s)
    c.shadow(outer)
    m = c.outlined(outer, vgrad(8 * s + dy, hexc("#FFB000"), 118 * s + dy, hexc("#F0441A")))
    inner = place(Path(64, 52).cubic(70, 66, 88, 76, 88, 92).cubic(88, 106, 76, 114, 64, 114)
                  .cubic(52, 114, 40, 106, 40, 92).cubic(40, 80, 58, 70, 64, 52).shape(), dx, dy, s)
    c.fill(inner, vgrad(52 * s + dy, hexc("#FFF3A0"), 114 * s + dy, hexc("#FFC93C")), clip=m)
    c.gloss(m, 42 * s + dx, 74 * s + dy, 6 * s, 14 * s, 20, 0.4)


def draw_brake_disc(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    disc = T(circle(60, 66, 48))
    c.shadow(disc)
    m = c.outlined(disc, vgrad(18 * s + dy, GREY_HI, 114 * s + dy, GREY))
    c.fill(T(ring(60, 66, 34, 3)), GREY_LO, 0.6, clip=m)
    for i in range(6):
        a = math.radians(i * 60 + 30)
        c.fill(T(circle(60 + 24 * math.cos(a), 66 + 24 * math.sin(a), 4.5)), GREY_LO)
    hub = T(circle(60, 66, 14))
    c.outlined(hub, vgrad(52 * s + dy, GREY, 80 * s + dy, GREY_LO), 3 * s)
    c.fill(T(circle(60, 66, 5)), OUTLINE)
    cal = T(Path(82, 22).arc(60, 66, 52, -63, 10).line(104, 78).arc(60, 66, 36, 10, -63).shape())
    c.outlined(cal, vgrad(20 * s + dy, RED_HI, 80 * s + dy, RED_LO), 4 * s)
    c.gloss(m, 40 * s + dx, 40 * s + dy, 14 * s, 7 * s, -40, 0.5)


def draw_no(c, dx=0, dy=0, s=1.0):
    """The red 'not allowed' ring with a slash, drawn over another icon."""
    def T(sh):
        return place(sh, dx, dy, s)
    r = ring(64, 64, 50, 12)
    sl = stroke([(29, 99), (99, 29)], 12)
    c.fill(T(dilate(r + sl, 3.5)), WHITE)
    c.fill(T(dilate(r + sl, 1.5)), OUTLINE)
    c.fill(T(r + sl), RED)


def draw_bee(c, dx=0, dy=0, s=1.0, rot=-12):
    def T(sh):
        return place(xform(sh, 0, 0, 1.0, rot), dx, dy, s)
    wing_l = T(ellipse(52, 40, 16, 24, math.radians(-30)))
    wing_r = T(ellipse(74, 38, 15, 22, math.radians(25)))
    for wing in (wing_l, wing_r):
        c.fill(dilate(wing, 4 * s), OUTLINE)
        c.fill(wing, hexc("#E9F7FF", 1.0))
        c.fill(wing, WHITE, 0.5, clip=xform(wing, -3 * s, -3 * s))
    body = T(ellipse(64, 76, 38, 27))
    c.shadow(body)
    m = c.outlined(body, vgrad(50 * s + dy, GOLD_HI, 104 * s + dy, GOLD_LO), 5 * s)
    for x in (52, 70):
        c.fill(T(rect(x, 40, 9, 80)), OUTLINE, clip=m)
    c.fill(T(stroke([(26, 76), (16, 78)], 6)), OUTLINE)
    eye = T(circle(92, 70, 7))
    c.fill(eye, WHITE, clip=m)
    c.fill(T(circle(94, 70, 3.5)), OUTLINE)
    c.gloss(m, 58 * s + dx, 60 * s + dy, 16 * s, 5 * s, -8, 0.45)


def draw_dodge_arrow(c, p0=(12, 96), p1=(14, 30), p2=(66, 30)):
    """A green arrow swinging up and over: the flyer's dodge."""
    pts = [p0] + quad_bez(p0, p1, p2, 18)
    tip = pts[-1]
    ux, uy = tip[0] - pts[-3][0], tip[1] - pts[-3][1]
    ln = math.hypot(ux, uy)
    ux, uy = ux / ln, uy / ln
    back = (tip[0] - ux * 4, tip[1] - uy * 4)
    head = poly((back[0] - uy * 14, back[1] + ux * 14), (tip[0] + ux * 16, tip[1] + uy * 16),
                (back[0] + uy * 14, back[1] - ux * 14))
    body = stroke(pts[:-1], 10) + [oriented(head[0])]
    c.fill(dilate(body, 4), OUTLINE)
    c.fill(body, vgrad(20, GREEN_HI, 100, GREEN))


def wheel(c, cx, cy, r, s=1.0, T=lambda x: x):
    t = T(circle(cx, cy, r))
    c.fill(dilate(t, 3 * s), OUTLINE)
    c.fill(t, hexc("#33302E"))
    c.fill(T(circle(cx, cy, r * 0.45)), GREY_HI)


def draw_car(c, dx=0, dy=0, s=1.0, body=ORANGE, hi=ORANGE_HI, lo=ORANGE_LO):
    def T(sh):
        return place(sh, dx, dy, s)
    shape = T(Path(10, 88).line(10, 66).cubic(10, 60, 14, 58, 22, 56).line(36, 54).cubic(44, 40, 52, 32, 62, 32)
              .line(84, 32).cubic(94, 32, 100, 44, 106, 54).line(110, 56).cubic(116, 58, 118, 62, 118, 70)
              .line(118, 88).shape())
    c.shadow(shape)
    m = c.outlined(shape, vgrad(32 * s + dy, hi, 88 * s + dy, lo), 5 * s)
    c.fill(T(Path(44, 54).cubic(50, 44, 56, 38, 62, 38).line(70, 38).line(70, 54).shape()), hexc("#BFE6FA"), clip=m)
    c.fill(T(Path(76, 38).line(84, 38).cubic(90, 38, 94, 46, 98, 54).line(76, 54).shape()), hexc("#BFE6FA"), clip=m)
    c.fill(T(rect(10, 64, 108, 3)), WHITE, 0.4, clip=m)
    c.fill(T(rrect(110, 62, 8, 6, 2)), GOLD_HI, clip=m)
    for x in (36, 92):
        wheel(c, x, 88, 13, s, T)


def draw_bus(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    body = T(rrect(8, 28, 112, 62, 10))
    c.shadow(body)
    m = c.outlined(body, vgrad(28 * s + dy, hexc("#FFE066"), 90 * s + dy, hexc("#F2B705")), 5 * s)
    for x in (16, 40, 64):
        c.fill(T(rrect(x, 38, 18, 20, 3)), hexc("#BFE6FA"), clip=m)
    c.fill(T(rrect(90, 38, 22, 40, 3)), hexc("#BFE6FA"), clip=m)
    c.fill(T(rect(8, 64, 80, 6)), RED, clip=m)
    for x in (30, 96):
        wheel(c, x, 90, 12, s, T)


def draw_bike(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    for x in (30, 98):
        w = T(ring(x, 84, 18, 7))
        c.fill(dilate(w, 3 * s), OUTLINE)
        c.fill(w, hexc("#33302E"))
        c.fill(T(circle(x, 84, 4)), GREY)
    frame = T(stroke([(30, 84), (52, 58), (84, 58), (98, 84)], 8) + stroke([(52, 58), (62, 84), (84, 58)], 6)
              + stroke([(84, 58), (80, 36), (92, 34)], 7))
    c.fill(dilate(frame, 3 * s), OUTLINE)
    c.fill(frame, vgrad(34 * s + dy, RED_HI, 86 * s + dy, RED))
    seat = T(rrect(42, 46, 22, 8, 4))
    c.outlined(seat, OUTLINE, 2 * s)


def draw_swarm(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    pts = []
    for i in range(60):
        t = i / 59.0
        a = math.radians(-60 + t * 560)
        r = 12 + 38 * t
        pts.append((64 + r * math.cos(a), 66 + r * math.sin(a) * 0.8))
    swirl = T(stroke(pts, 4))
    c.fill(swirl, OUTLINE, 0.35)
    for x, y, r in ((50, 50, 9), (82, 46, 8), (66, 74, 10), (36, 82, 7), (94, 84, 8), (60, 100, 6)):
        for wx in (-1, 1):
            wg = T(ellipse(x + wx * r * 0.6, y - r * 0.8, r * 0.55, r * 0.85, math.radians(wx * 30)))
            c.fill(dilate(wg, 2 * s), OUTLINE)
            c.fill(wg, hexc("#E9F7FF"))
        b = T(circle(x, y, r))
        c.fill(dilate(b, 2 * s), OUTLINE)
        c.fill(b, hexc("#4B4F5C"))
        c.fill(T(circle(x + r * 0.4, y - r * 0.2, r * 0.3)), hexc("#E63946"))


def draw_bolt(c, dx=0, dy=0, s=1.0):
    b = place(poly((72, 8), (30, 70), (60, 70), (50, 120), (98, 52), (68, 52), (82, 8)), dx, dy, s)
    c.shadow(b)
    m = c.outlined(b, vgrad(8 * s + dy, hexc("#FFF59D"), 120 * s + dy, GOLD))
    c.fill(place(poly((72, 8), (30, 70), (44, 70)), dx, dy, s), WHITE, 0.45, clip=m)


def draw_speedo(c):
    dial = [arc_pts(64, 86, 56, 180, 360, 48) + [(120, 100), (8, 100)]]
    c.shadow(dial)
    m = c.outlined(dial, vgrad(30, CREAM, 100, CREAM_DARK))
    for i in range(9):
        a = 180 + i * 22.5
        p0 = arc_pts(64, 86, 46, a, a, 1)[0]
        p1 = arc_pts(64, 86, 38 if i % 2 == 0 else 42, a, a, 1)[0]
        c.fill(stroke([p0, p1], 4), OUTLINE)
    c.fill(stroke(arc_pts(64, 86, 48, 290, 356, 16), 8), RED, clip=m)
    c.fill(stroke(arc_pts(64, 86, 48, 186, 250, 16), 8), GREEN, clip=m)
    needle = stroke([(64, 86), arc_pts(64, 86, 44, 318, 318, 1)[0]], 7)
    c.fill(dilate(needle, 2), OUTLINE)
    c.fill(needle, RED)
    c.outlined(circle(64, 86, 9), GREY_LO, 3)


def draw_stopwatch(c):
    c.outlined(rrect(54, 6, 20, 14, 4), GREY, 4)
    c.outlined(rrect(58, 16, 12, 12, 2), GREY_LO, 4)
    c.outlined(xform(rrect(94, 20, 14, 10, 3), 0, 0, 1.0, 45, 101, 25), GREY, 4)
    face = circle(64, 72, 46)
    c.shadow(face)
    m = c.outlined(face, vgrad(26, BLUE_HI, 118, BLUE_LO))
    inner = circle(64, 72, 36)
    c.fill(inner, CREAM)
    c.fill(Path(64, 72).line(64, 36).arc(64, 72, 36, -90, 30).shape(), hexc("#FFD9A0"))
    for i in range(12):
        a = i * 30 - 90
        c.fill(stroke([arc_pts(64, 72, 32, a, a, 1)[0], arc_pts(64, 72, 27 if i % 3 == 0 else 30, a, a, 1)[0]], 3),
               OUTLINE)
    c.fill(stroke([(64, 72), arc_pts(64, 72, 28, 30, 30, 1)[0]], 5), RED)
    c.fill(circle(64, 72, 5), OUTLINE)
    c.gloss(m, 44, 44, 12, 6, -40, 0.5)


def draw_coin_stack(c):
    for y in (98, 84, 70):
        e = ellipse(46, y, 34, 12)
        side = rect(12, y, 68, 12) + ellipse(46, y + 12, 34, 12)
        c.fill(dilate(side + e, 4), OUTLINE)
        c.fill(side, GOLD_LO)
        c.fill(e, vgrad(y - 12, GOLD_HI, y + 12, GOLD))
    c2 = circle(84, 60, 34)
    c.shadow(c2)
    m = c.outlined(c2, vgrad(26, GOLD_HI, 94, GOLD_LO))
    c.fill(ring(84, 60, 25, 3), GOLD_DEEP, 0.9, clip=m)
    c.fill(star(84, 61, 15), GOLD_DEEP)
    c.fill(star(83, 60, 13), GOLD_HI)
    c.gloss(m, 72, 44, 13, 6, -30, 0.5)


def draw_medal(c):
    for pts, col in (([(40, 8), (60, 8), (72, 58), (52, 58)], BLUE), ([(88, 8), (68, 8), (56, 58), (76, 58)], RED)):
        sh = [pts]
        c.fill(dilate(sh, 4.5), OUTLINE)
        c.fill(sh, col)
    disc = circle(64, 80, 38)
    c.shadow(disc)
    m = c.outlined(disc, vgrad(42, GOLD_HI, 118, GOLD_LO))
    c.fill(ring(64, 80, 29, 3.5), GOLD_DEEP, 0.8, clip=m)
    c.fill(star(64, 82, 19), GOLD_DEEP)
    c.fill(star(63, 81, 17), WHITE)
    c.gloss(m, 50, 60, 14, 6, -30, 0.5)


def helmet_badge(c):
    """A small helmet in the lower-right corner: 'wearing a helmet'."""
    c.fill(circle(94, 94, 32), WHITE)
    c.fill(ring(94, 94, 31, 4), OUTLINE)
    draw_helmet(c, 94 - 64 * 0.42, 92 - 58 * 0.42, 0.42)


def burst(c, cx, cy, R, col=GOLD):
    b = star(cx, cy, R, R * 0.6, 9, -90)
    c.fill(dilate(b, 4), OUTLINE)
    c.fill(b, col)


def draw_flag(c):
    pole = stroke([(26, 12), (26, 120)], 8)
    c.fill(dilate(pole, 4), OUTLINE)
    c.fill(pole, GREY_LO)
    flag = Path(30, 18).cubic(54, 8, 74, 28, 112, 16).line(112, 70).cubic(74, 82, 54, 62, 30, 72).shape()
    c.shadow(flag)
    m = c.outlined(flag, WHITE)
    for i in range(6):
        for j in range(4):
            if (i + j) % 2 == 0:
                c.fill(rect(30 + i * 14, 6 + j * 18 + (i * 1.5), 14, 18), TEXT_DARK, clip=m)
    c.fill(circle(26, 10, 7), GOLD)


def draw_star_trio(c):
    draw_star(c, 30, 78, 30)
    draw_star(c, 98, 78, 30)
    draw_star(c, 64, 58, 44)


def draw_infinity(c):
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        d = 1 + math.sin(t) ** 2
        pts.append((64 + 50 * math.cos(t) / d, 66 + 50 * math.sin(t) * math.cos(t) / d))
    band = stroke(pts, 18, closed=True)
    c.shadow(band)
    c.fill(dilate(band, OL), OUTLINE)
    c.fill(band, lgrad((14, 66), ORANGE, (114, 66), GOLD))
    c.fill(stroke(pts[70:100], 5), WHITE, 0.5)


def draw_clapper(c):
    board = rrect(14, 50, 100, 64, 8)
    c.shadow(board)
    m = c.outlined(board, hexc("#3D3A44"))
    c.fill(rect(14, 50, 100, 14), WHITE, clip=m)
    for i in range(5):
        c.fill(poly((18 + i * 22, 50), (30 + i * 22, 50), (24 + i * 22, 64), (12 + i * 22, 64)), TEXT_DARK, clip=m)
    top = xform(rrect(14, 30, 100, 14, 4), 0, 0, 1.0, -14, 14, 44)
    c.outlined(top, WHITE, 5)
    tm = c.mask(top)
    for i in range(5):
        c.fill(xform(poly((18 + i * 22, 30), (30 + i * 22, 30), (24 + i * 22, 44), (12 + i * 22, 44)), 0, 0, 1.0, -14, 14, 44),
               TEXT_DARK, clip=tm)
    c.fill(poly((52, 74), (52, 104), (80, 89)), GOLD)


def draw_lock(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    shackle = T(stroke([(38, 62), (38, 40)] + arc_pts(64, 40, 26, 180, 360, 20)[1:] + [(90, 62)], 12))
    c.fill(dilate(shackle, OL * s), OUTLINE)
    c.fill(shackle, vgrad(10 * s + dy, GREY_HI, 60 * s + dy, GREY))
    body = T(rrect(22, 56, 84, 62, 12))
    c.shadow(body)
    m = c.outlined(body, vgrad(56 * s + dy, GOLD_HI, 118 * s + dy, GOLD_LO), OL * s)
    hole = T(circle(64, 80, 9) + rect(60, 82, 8, 18))
    c.fill(hole, OUTLINE)
    c.gloss(m, 44 * s + dx, 66 * s + dy, 16 * s, 5 * s, 0, 0.5)


def draw_play(c):
    box = rrect(8, 20, 112, 88, 22)
    c.shadow(box)
    m = c.outlined(box, vgrad(20, RED_HI, 108, RED_LO))
    c.gloss(m, 40, 34, 28, 8, -10, 0.35)
    tri = dilate(poly((50, 40), (92, 64), (50, 88)), 4)
    c.fill(dilate(tri, 3), OUTLINE, 0.5)
    c.fill(tri, WHITE)


def glyph(c, shape, fill=WHITE, ow=5.0):
    """A white button glyph with a dark rim and a soft drop."""
    c.fill(xform(dilate(shape, ow), 0, 3), OUTLINE, 0.35)
    c.fill(dilate(shape, ow), OUTLINE)
    c.fill(shape, vgrad(10, fill, 118, hexc("#F3E7CF")) if fill == WHITE else fill)


def back_shape():
    return stroke([(30, 64), (98, 64)], 18) + dilate(poly((16, 64), (56, 26), (56, 102)), 5)


def close_shape():
    return stroke([(30, 30), (98, 98)], 20) + stroke([(98, 30), (30, 98)], 20)


def gear_shape():
    teeth = []
    n = 8
    for i in range(n):
        a = 360.0 * i / n
        teeth += xform(rrect(54, 6, 20, 30, 5), 0, 0, 1.0, a, 64, 64)
    body = circle(64, 64, 40)
    hole = [circle(64, 64, 16)[0][::-1]]
    return [oriented(c) for c in teeth + body] + hole


def speaker_shape():
    return [[(14, 48), (36, 48), (64, 22), (64, 106), (36, 80), (14, 80)]]


def note_shape():
    heads = ellipse(34, 96, 16, 12, math.radians(-20)) + ellipse(90, 86, 16, 12, math.radians(-20))
    stems = rect(44, 28, 9, 68) + rect(100, 18, 9, 68)
    beam = [[(44, 28), (109, 14), (109, 32), (44, 46)]]
    return [oriented(c) for c in heads + stems + beam]


def draw_cart(c):
    basket = poly((22, 30), (116, 30), (104, 80), (36, 80))
    c.fill(dilate(stroke([(6, 18), (20, 18), (36, 86), (104, 86)], 8), OL), OUTLINE)
    c.shadow(basket)
    m = c.outlined(basket, vgrad(30, ORANGE_HI, 80, ORANGE_LO))
    for x in (48, 70, 92):
        c.fill(stroke([(x, 28), (x - 4 if x < 70 else x + 0, 82)], 4), OUTLINE, 0.5, clip=m)
    c.fill(stroke([(20, 54), (118, 54)], 4), OUTLINE, 0.5, clip=m)
    c.fill(stroke([(6, 18), (20, 18), (36, 86), (104, 86)], 8), GREY_LO)
    for x in (44, 96):
        wh = circle(x, 104, 10)
        c.outlined(wh, hexc("#33302E"), 4)
        c.fill(circle(x, 104, 4), GREY_HI)


def draw_trophy(c, dx=0, dy=0, s=1.0):
    def T(sh):
        return place(sh, dx, dy, s)
    handles = T(ring(30, 42, 16, 9) + ring(98, 42, 16, 9))
    c.fill(dilate(handles, OL * s), OUTLINE)
    c.fill(handles, GOLD_LO)
    cup = T(Path(24, 14).line(104, 14).cubic(104, 60, 86, 78, 64, 78).cubic(42, 78, 24, 60, 24, 14).shape())
    stem = T(rect(56, 74, 16, 18))
    base = T(rrect(32, 90, 64, 14, 4) + rrect(26, 102, 76, 16, 5))
    whole = cup + stem + base
    c.shadow(whole)
    c.fill(dilate(whole, OL * s), OUTLINE)
    m = c.fill(cup, vgrad(14 * s + dy, GOLD_HI, 78 * s + dy, GOLD_LO))
    c.fill(stem, GOLD_LO)
    c.fill(base, vgrad(90 * s + dy, hexc("#9C6B45"), 118 * s + dy, hexc("#6E4528")))
    c.fill(T(rrect(46, 106, 36, 6, 2)), GOLD, 0.9)
    c.fill(T(star(64, 42, 16)), GOLD_DEEP, clip=m)
    c.fill(T(star(63, 41, 14)), WHITE, 0.95, clip=m)
    c.gloss(m, 38 * s + dx, 30 * s + dy, 7 * s, 16 * s, 0, 0.5)


def draw_pin(c):
    pin = Path(64, 122).cubic(56, 100, 20, 78, 20, 50).cubic(20, 24, 40, 6, 64, 6).cubic(88, 6, 108, 24, 108, 50) \
        .cubic(108, 78, 72, 100, 64, 122).shape()
    c.fill(ellipse(64, 120, 22, 6), OUTLINE, 0.3)
    m = c.outlined(pin, vgrad(6, RED_HI, 110, RED_LO))
    c.outlined(circle(64, 50, 18), WHITE, 4)
    c.gloss(m, 42, 28, 12, 7, -40, 0.45)


# --- icon set -----------------------------------------------------------------------------------

def with_no(fn):
    def draw(c):
        fn(c)
        draw_no(c)
    return draw


def small(fn, s=0.78):
    """The picture shrunk about the centre (room for an overlay)."""
    def draw(c):
        fn(c, 64 - 64 * s, 64 - 64 * s, s)
    return draw


def dodge(vehicle):
    def draw(c):
        vehicle(c, 38, 48, 0.66)
        draw_dodge_arrow(c, (14, 104), (14, 34), (60, 30))
        draw_bee(c, 62, -8, 0.52)
    return draw


def glass(vehicle):
    def draw(c):
        vehicle(c, -4, 6, 0.82)
        burst(c, 34, 30, 20)
        helmet_badge(c)
    return draw


def task_helmet(c):
    burst(c, 40, 40, 34, GOLD)
    draw_helmet(c, 14, 22, 0.82)


def dodge_scores(c):
    draw_dodge_arrow(c, (10, 116), (10, 52), (44, 50))
    draw_bee(c, 34, 10, 0.74)


def swarm(c):
    draw_swarm(c)


def coin(c):
    draw_coin(c)


def jem(c):
    draw_jem(c)


def video(c):
    draw_play(c)


def sound_on(c):
    glyph(c, speaker_shape())
    for r in (22, 38):
        w = stroke(arc_pts(66, 64, r, -40, 40, 12), 9)
        glyph(c, w)


def sound_off(c):
    glyph(c, speaker_shape())
    glyph(c, stroke([(80, 46), (112, 82)], 10) + stroke([(112, 46), (80, 82)], 10), RED)


def music_on(c):
    glyph(c, note_shape())


def bell_shape():
    body = [(14, 96), (30, 82), (32, 54)] + arc_pts(64, 54, 32, 180, 360, 18) + [(98, 82), (114, 96)]
    return [oriented(body)] + circle(64, 106, 11) + circle(64, 18, 8)


def notifications(c):
    glyph(c, bell_shape())


def music_off(c):
    glyph(c, note_shape())
    glyph(c, stroke([(20, 20), (108, 108)], 12), RED)


def settings(c):
    sh = gear_shape()
    c.fill(xform(dilate(sh, 5), 0, 3), OUTLINE, 0.35)
    c.fill(dilate(sh, 5), OUTLINE)
    c.fill(sh, vgrad(10, GREY_HI, 118, GREY))


def badge_base(c, ground, sky_top, sky_bottom):
    disc = circle(64, 64, 58)
    c.shadow(disc)
    c.fill(dilate(disc, OL), OUTLINE)
    c.fill(disc, vgrad(0, GOLD_HI, 128, GOLD_LO))
    inner = circle(64, 64, 48)
    c.fill(dilate(inner, 2.5), GOLD_DEEP)
    m = c.fill(inner, vgrad(16, sky_top, 112, sky_bottom))
    return m


def badge_country(c):
    m = badge_base(c, GRASS, SKY_HI, SKY)
    c.fill(circle(90, 40, 12), GOLD_HI, clip=m)
    c.fill(ellipse(40, 96, 50, 30), GRASS, clip=m)
    c.fill(ellipse(98, 104, 50, 32), GRASS_LO, clip=m)
    barn = poly((40, 58), (56, 46), (72, 58), (72, 84), (40, 84))
    c.fill(dilate(barn, 2.5), OUTLINE, clip=m)
    c.fill(barn, RED, clip=m)
    c.fill(rect(50, 68, 12, 16), CREAM, clip=m)
    c.fill(stroke([(50, 68), (62, 84)], 2.5) + stroke([(62, 68), (50, 84)], 2.5), RED_LO, clip=m)
    c.fill(rect(88, 62, 5, 22), hexc("#7A4E2D"), clip=m)
    c.fill(circle(90, 58, 12), GREEN_LO, clip=m)
    c.fill(stroke([(16, 100), (64, 86), (112, 96)], 6), hexc("#D9C08A"), clip=m)
    c.gloss(m, 44, 28, 26, 10, -20, 0.35)


def badge_city(c):
    m = badge_base(c, ROAD, hexc("#FFD9A0"), hexc("#FF9F6B"))
    c.fill(circle(64, 66, 20), hexc("#FFF3C4"), clip=m)
    for x, w, h, col in ((14, 18, 50, hexc("#6C7A96")), (30, 20, 70, hexc("#55627F")), (50, 22, 44, hexc("#7C8AA6")),
                         (70, 18, 62, hexc("#55627F")), (88, 24, 48, hexc("#6C7A96"))):
        b = rect(x, 104 - h, w, h + 20)
        c.fill(dilate(b, 2), OUTLINE, clip=m)
        c.fill(b, col, clip=m)
        for wy in range(int(104 - h + 6), 100, 10):
            for wx in range(int(x + 4), int(x + w - 4), 7):
                c.fill(rect(wx, wy, 4, 5), hexc("#FFE27A"), clip=m)
    c.fill(rect(0, 100, 128, 30), ROAD, clip=m)
    c.fill(stroke([(10, 108), (30, 108)], 3) + stroke([(50, 108), (78, 108)], 3) + stroke([(98, 108), (118, 108)], 3),
           WHITE, clip=m)
    c.gloss(m, 44, 28, 26, 10, -20, 0.35)


def badge_coast(c):
    m = badge_base(c, SKY, SKY_HI, hexc("#6EC6F0"))
    c.fill(circle(40, 50, 13), GOLD_HI, clip=m)
    c.fill(rect(0, 74, 128, 60), hexc("#2F8FD8"), clip=m)
    for y in (82, 96):
        wave = []
        for i in range(33):
            x = i * 4
            wave.append((x, y + 3 * math.sin(i * 0.9)))
        c.fill(stroke(wave, 3), WHITE, 0.8, clip=m)
    c.fill(ellipse(92, 110, 40, 14), hexc("#F5D58A"), clip=m)
    lh = poly((84, 96), (88, 44), (100, 44), (104, 96))
    c.fill(dilate(lh, 2.5), OUTLINE, clip=m)
    c.fill(lh, WHITE, clip=m)
    c.fill(poly((85.5, 78), (86.8, 62), (101.2, 62), (102.5, 78)), RED, clip=m)
    c.fill(rect(86, 36, 16, 9), GOLD, clip=m)
    c.fill(poly((84, 36), (94, 26), (104, 36)), RED, clip=m)
    c.fill(stroke([(46, 60), (54, 56), (62, 60)], 3) + stroke([(62, 60), (70, 56), (78, 60)], 3), OUTLINE, 0.7, clip=m)
    c.gloss(m, 44, 28, 26, 10, -20, 0.35)


def star_full(c):
    draw_star(c)


def star_empty(c):
    draw_star(c, filled=False)


def brake(c):
    draw_brake_disc(c)


def helmet(c):
    draw_helmet(c, 0, 4)


def umbrella(c):
    draw_umbrella(c, 0, 6)


def nitro(c):
    draw_flame(c)


def magnet(c):
    draw_magnet(c)


def x2(c):
    draw_x2(c)


def back(c):
    glyph(c, back_shape())


def close(c):
    glyph(c, close_shape())


def lock(c):
    draw_lock(c)


def cart(c):
    draw_cart(c)


def trophy(c):
    draw_trophy(c)


def pin(c):
    draw_pin(c)


def take_scores(c):
    draw_medal(c)


def use_umbrella(c):
    draw_umbrella(c, 4, -2, 0.86, drops=True)


def max_vel(c):
    draw_speedo(c)


def min_time(c):
    draw_stopwatch(c)


def bee(c):
    draw_bee(c, 0, 0, 1.0)


def draw_clipboard(c):
    board = rrect(18, 14, 92, 108, 12)
    c.shadow(board)
    c.outlined(board, vgrad(14, hexc("#C98B55"), 122, hexc("#9C6236")))
    sheet = rrect(28, 26, 72, 86, 6)
    c.fill(sheet, CREAM)
    clip = rrect(44, 6, 40, 20, 7)
    c.outlined(clip, vgrad(6, GREY_HI, 26, GREY), 4)
    for i, y in enumerate((46, 68, 90)):
        box = rrect(36, y - 8, 16, 16, 4)
        c.fill(dilate(box, 2), OUTLINE)
        c.fill(box, WHITE)
        c.fill(stroke([(58, y), (90, y)], 5), hexc("#B9A57E"))
        if i < 2:
            c.fill(stroke([(38, y - 2), (44, y + 5), (56, y - 12)], 5), GREEN_LO)


def overall(c):
    """The flying suit: dungarees with a bee-yellow pocket."""
    straps = stroke([(40, 10), (44, 44)], 9) + stroke([(88, 10), (84, 44)], 9)
    c.fill(dilate(straps, 4), OUTLINE)
    c.fill(straps, BLUE_LO)
    suit = Path(36, 40).line(92, 40).line(96, 70).line(104, 120).line(70, 120).line(64, 88).line(58, 120) \
        .line(24, 120).line(32, 70).shape()
    c.shadow(suit)
    m = c.outlined(suit, vgrad(40, BLUE_HI, 120, BLUE_LO))
    c.fill(stroke([(64, 90), (64, 70)], 3), OUTLINE, 0.5, clip=m)
    pocket = rrect(50, 48, 28, 20, 5)
    c.fill(dilate(pocket, 3), OUTLINE)
    c.fill(pocket, GOLD)
    c.fill(rect(50, 55, 28, 4), OUTLINE, clip=c.mask(pocket))
    for x in (42, 86):
        c.fill(circle(x, 46, 4.5), GOLD_HI)
    c.gloss(m, 40, 80, 5, 16, 10, 0.35)


def bolt_no(c):
    small(draw_bolt, 0.8)(c)
    draw_no(c)


# The pictures by what they show. Every entry is drawn once and written under
# each of its names; the folder names are the ones the screens look up.
ICONS = [
    (coin, ["icons/coin", "icons/resource/icon_coin"]),
    (jem, ["icons/jem", "icons/resource/icon_jem"]),
    (video, ["icons/video", "icons/resource/icon_video"]),
    (star_full, ["icons/star", "icons/boost/busterStar"]),
    (star_empty, ["icons/star_empty"]),
    (helmet, ["icons/helmet", "icons/boost/support_Helmet", "icons/boost/busterHelmet"]),
    (magnet, ["icons/magnet", "icons/boost/busterMagnet"]),
    (x2, ["icons/x2", "icons/boost/busterX2"]),
    (umbrella, ["icons/umbrella", "icons/boost/support_Umbrella", "icons/boost/busterUmbrella"]),
    (nitro, ["icons/nitro", "icons/boost/busterNitro"]),
    (brake, ["icons/brake", "icons/boost/busterBreak"]),
    (coin, ["icons/boost/busterCoin"]),
    (draw_flag, ["icons/achieve_missions"]),
    (draw_star_trio, ["icons/achieve_stars"]),
    (draw_infinity, ["icons/achieve_endless"]),
    (draw_clapper, ["icons/achieve_videos"]),
    (with_no(small(draw_brake_disc, 0.8)), ["icons/no_brake", "icons/tasks/task_NoBreak", "icons/achievs/Nobrakes"]),
    (take_scores, ["icons/score_medal", "icons/tasks/task_TakeScores"]),
    (draw_coin_stack, ["icons/coin_stack", "icons/tasks/task_TakeCoins"]),
    (dodge_scores, ["icons/dodge", "icons/tasks/task_DodgeScores", "icons/achievs/Dodge"]),
    (dodge(draw_bike), ["icons/dodge_bike", "icons/tasks/task_DodgeBike"]),
    (dodge(draw_car), ["icons/dodge_car", "icons/tasks/task_DodgeCar"]),
    (dodge(draw_bus), ["icons/dodge_bus", "icons/tasks/task_DodgeBus"]),
    (task_helmet, ["icons/helmet_save", "icons/tasks/task_UseHelmet"]),
    (use_umbrella, ["icons/umbrella_rain", "icons/tasks/task_UseUmbrella"]),
    (nitro, ["icons/tasks/task_UseNitro", "icons/achievs/Nitro"]),
    (glass(draw_bike), ["icons/helmet_bike", "icons/tasks/task_MotoGlass", "icons/achievs/Motoglass"]),
    (glass(draw_bus), ["icons/helmet_bus", "icons/tasks/task_BusGlass", "icons/achievs/Busglass"]),
    (glass(draw_car), ["icons/helmet_car", "icons/tasks/task_CarGlass", "icons/achievs/Carglass"]),
    (with_no(small(draw_umbrella, 0.8)), ["icons/no_umbrella", "icons/tasks/task_DontUseUmbrella",
                                          "icons/achievs/Noumbrella"]),
    (swarm, ["icons/swarm", "icons/tasks/task_InTurbulence"]),
    (with_no(small(draw_swarm, 0.8)), ["icons/no_swarm", "icons/tasks/task_OutTurbulence", "icons/achievs/Noturbulent"]),
    (max_vel, ["icons/speedometer", "icons/tasks/task_MaxVel", "icons/achievs/Maxvel"]),
    (min_time, ["icons/stopwatch", "icons/tasks/task_MinTime"]),
    (bolt_no, ["icons/no_spark", "icons/achievs/NoElectro"]),
    (overall, ["icons/overall", "icons/boost/support_Overall"]),
    (bee, ["icons/bee"]),
    (draw_clipboard, ["icons/tasks_list"]),
    (lock, ["icons/lock"]),
    (back, ["icons/back"]),
    (close, ["icons/close"]),
    (settings, ["icons/settings"]),
    (sound_on, ["icons/sound_on"]),
    (sound_off, ["icons/sound_off"]),
    (music_on, ["icons/music_on"]),
    (music_off, ["icons/music_off"]),
    (notifications, ["icons/bell"]),
    (cart, ["icons/shop"]),
    (trophy, ["icons/trophy"]),
    (pin, ["icons/map_pin"]),
    (badge_country, ["icons/set_country"]),
    (badge_city, ["icons/set_city"]),
    (badge_coast, ["icons/set_coast"]),
]

ICON_PX = 128
BADGE_PX = 256


def render_icon(fn, px=ICON_PX):
    c = Canvas(px, px, px / 128.0)
    fn(c)
    return c


def timer_pair(fn):
    """The run's bonus timer: `_2` is the dimmed disc behind, `_1` the bright
    one the countdown fills radially over it."""
    bright = Canvas(ICON_PX, ICON_PX, 1.0)
    disc = circle(64, 64, 60)
    bright.fill(disc, OUTLINE)
    bright.fill(circle(64, 64, 55), vgrad(8, SKY_HI, 120, SKY_LO))
    inner = Canvas(ICON_PX, ICON_PX, 1.0)
    fn(inner)
    blit_scaled(bright, inner, 0.72)
    dim = Canvas(ICON_PX, ICON_PX, 1.0)
    dim.fill(disc, OUTLINE, 0.75)
    dim.fill(circle(64, 64, 55), hexc("#3B4A5A"), 0.85)
    ghost = Canvas(ICON_PX, ICON_PX, 1.0)
    fn(ghost)
    for i in range(0, len(ghost.px), 4):
        lum = 0.3 * ghost.px[i] + 0.59 * ghost.px[i + 1] + 0.11 * ghost.px[i + 2]
        ghost.px[i] = ghost.px[i + 1] = ghost.px[i + 2] = 0.25 + lum * 0.45
        ghost.px[i + 3] *= 0.8
    blit_scaled(dim, ghost, 0.72)
    return bright, dim


def blit_scaled(dst, src, s):
    """Draws `src` shrunk by `s` about the centre onto `dst` (box filtered)."""
    w = dst.w
    n = 3
    for y in range(w):
        for x in range(w):
            r = g = b = a = 0.0
            for j in range(n):
                for i in range(n):
                    sx = ((x + (i + 0.5) / n) - w / 2) / s + w / 2
                    sy = ((y + (j + 0.5) / n) - w / 2) / s + w / 2
                    ix, iy = int(sx), int(sy)
                    if 0 <= ix < w and 0 <= iy < w:
                        k = (iy * w + ix) * 4
                        pa = src.px[k + 3]
                        r += src.px[k] * pa
                        g += src.px[k + 1] * pa
                        b += src.px[k + 2] * pa
                        a += pa
            if a <= 0.0:
                continue
            col = (r / a, g / a, b / a, a / (n * n))
            k = (y * w + x) * 4
            sa = col[3]
            da = dst.px[k + 3]
            oa = sa + da * (1 - sa)
            kk = da * (1 - sa)
            for ch in range(3):
                dst.px[k + ch] = (col[ch] * sa + dst.px[k + ch] * kk) / oa
            dst.px[k + 3] = oa


# --- nine-sliced sprites ------------------------------------------------------------------------

BUTTONS = {
    "orange": (ORANGE_HI, ORANGE, ORANGE_LO),
    "green": (GREEN_HI, GREEN, GREEN_LO),
    "blue": (BLUE_HI, BLUE, BLUE_LO),
    "red": (RED_HI, RED, RED_LO),
    "grey": (GREY_HI, GREY, GREY_LO),
    "purple": (hexc("#B7A3FF"), PURPLE, PURPLE_LO),
}


def sprite_button(hi, mid, lo):
    """Rounded button with a darker lip below: borders 28 (34 at the bottom).
    The stretched middle is kept a few pixels small: a short button then
    magnifies it instead of minifying it, which would blur the rim into the
    side slices."""
    c = Canvas(96, 66)
    face = rrect(4, 3, 88, 52, 22)
    lip = rrect(4, 9, 88, 52, 22)
    c.fill(xform(lip, 0, 2), OUTLINE, 0.25)
    c.fill(dilate(lip, 3), OUTLINE)
    c.fill(dilate(face, 3), OUTLINE)
    c.fill(lip, lo)
    m = c.fill(face, vgrad(3, hi, 55, mid))
    c.fill(rrect(12, 8, 72, 18, 9), WHITE, 0.28, clip=m)
    return c, [28, 34, 28, 28]


def sprite_round(hi, mid, lo):
    c = Canvas(128, 128)
    c.fill(circle(64, 70, 58), OUTLINE, 0.25)
    c.fill(dilate(circle(64, 66, 56), 3.5), OUTLINE)
    c.fill(dilate(circle(64, 60, 56), 3.5), OUTLINE)
    c.fill(circle(64, 66, 56), lo)
    m = c.fill(circle(64, 60, 56), vgrad(4, hi, 116, mid))
    c.fill(ellipse(64, 28, 36, 16), WHITE, 0.3, clip=m)
    return c


def sprite_panel():
    c = Canvas(128, 128)
    body = rrect(6, 6, 116, 116, 34)
    c.fill(dilate(body, 4), OUTLINE)
    c.fill(body, CREAM_DARK)
    c.fill(rrect(12, 10, 104, 104, 28), CREAM)
    return c, [48, 48, 48, 48]


def sprite_ribbon(hi=ORANGE_HI, mid=ORANGE, lo=ORANGE_LO, deep=hexc("#A8430F")):
    c = Canvas(256, 96)
    tail_l = poly((4, 30), (52, 30), (52, 84), (4, 84), (22, 57))
    tail_r = [[(256 - x, y) for x, y in tail_l[0][::-1]]]
    for t in (tail_l, tail_r):
        c.fill(dilate(t, 3.5), OUTLINE)
        c.fill(t, lo)
    folds = poly((40, 72), (60, 72), (60, 86)) + poly((216, 72), (196, 72), (196, 86))
    c.fill(dilate(folds, 3), OUTLINE)
    c.fill(folds, deep)
    band = rrect(36, 8, 184, 66, 10)
    c.fill(dilate(band, 4), OUTLINE)
    m = c.fill(band, vgrad(8, hi, 74, mid))
    c.fill(rect(30, 8, 200, 10), WHITE, 0.25, clip=m)
    c.fill(rect(30, 62, 200, 12), lo, 0.55, clip=m)
    return c, [80, 26, 80, 22]


def sprite_bar_frame():
    c = Canvas(64, 40)
    outer = rrect(3, 3, 58, 34, 17)
    c.fill(dilate(outer, 2.5), OUTLINE)
    c.fill(outer, CREAM)
    c.fill(rrect(8, 8, 48, 24, 12), hexc("#5A4030"))
    c.fill(rrect(8, 8, 48, 7, 3.5), hexc("#3E2A1E"), 0.8)
    return c, [20, 20, 20, 20]


def sprite_bar_fill():
    c = Canvas(48, 24)
    body = rrect(0, 0, 48, 24, 12)
    m = c.fill(body, vgrad(0, GOLD_HI, 24, ORANGE))
    c.fill(rrect(6, 3, 36, 6, 3), WHITE, 0.45, clip=m)
    return c, [12, 12, 12, 12]


def sprite_dot():
    c = Canvas(64, 64)
    c.fill(circle(32, 34, 28), OUTLINE, 0.3)
    c.fill(circle(32, 32, 28), WHITE)
    c.fill(circle(32, 32, 23), vgrad(9, RED_HI, 55, RED_LO))
    c.fill(ellipse(32, 20, 14, 7), WHITE, 0.35)
    return c


def sprite_sky():
    c = Canvas(8, 256)
    c.fill(rect(0, 0, 8, 256), vgrad(0, hexc("#5DB8EE"), 256, hexc("#D9F2FF")))
    return c


def sprite_hills():
    c = Canvas(512, 160)
    back = [[(0, 160), (0, 70)] + [(x, 62 - 22 * math.sin(x / 512 * 2 * math.pi * 2 + 1.2)) for x in range(0, 513, 8)]
            + [(512, 160)]]
    c.fill(back, hexc("#8FD16E"))
    front = [[(0, 160), (0, 100)] + [(x, 96 - 16 * math.sin(x / 512 * 2 * math.pi * 3 + 0.4)) for x in range(0, 513, 8)]
             + [(512, 160)]]
    c.fill(front, vgrad(70, GRASS, 160, GRASS_LO))
    # Wrap-safe trees on the back hills: the picture tiles when stretched wide.
    for x in (70, 92, 300, 322, 344, 450):
        y = 62 - 22 * math.sin(x / 512 * 2 * math.pi * 2 + 1.2)
        c.fill(rect(x - 2, y - 6, 4, 12), hexc("#7A4E2D"))
        c.fill(circle(x, y - 12, 10), GREEN_LO)
    return c


def sprite_tile():
    """A cream level tile with a soft border; also the map's set card."""
    c = Canvas(96, 96)
    body = rrect(5, 4, 86, 86, 20)
    c.fill(xform(body, 0, 3), OUTLINE, 0.25)
    c.fill(dilate(body, 3.5), OUTLINE)
    c.fill(body, CREAM_DARK)
    c.fill(rrect(9, 7, 78, 76, 16), CREAM)
    return c, [30, 30, 30, 30]


def sprite_glow():
    """A soft white light for behind titles."""
    c = Canvas(128, 64)
    def paint(x, y):
        t = min(1.0, math.hypot((x - 64) / 62.0, (y - 32) / 30.0))
        return (1.0, 1.0, 1.0, (1.0 - t) ** 1.5)
    c.fill(rect(0, 0, 128, 64), paint)
    return c


def sprites():
    out = []
    for name, (hi, mid, lo) in BUTTONS.items():
        c, b = sprite_button(hi, mid, lo)
        out.append(("sprites/btn_" + name, c, b))
        out.append(("sprites/btn_round_" + name, sprite_round(hi, mid, lo), None))
    c, b = sprite_panel()
    out.append(("sprites/panel", c, b))
    c, b = sprite_tile()
    out.append(("sprites/tile", c, b))
    c, b = sprite_ribbon()
    out.append(("sprites/ribbon", c, b))
    c, b = sprite_ribbon(BLUE_HI, BLUE, BLUE_LO, hexc("#1A4690"))
    out.append(("sprites/ribbon_blue", c, b))
    out.append(("sprites/glow", sprite_glow(), None))
    c, b = sprite_bar_frame()
    out.append(("sprites/bar_frame", c, b))
    c, b = sprite_bar_fill()
    out.append(("sprites/bar_fill", c, b))
    out.append(("sprites/badge_dot", sprite_dot(), None))
    out.append(("sprites/sky", sprite_sky(), None))
    out.append(("sprites/hills", sprite_hills(), None))
    return out


# --- output -------------------------------------------------------------------------------------

def write_png(res, name, canvas, border=None):
    path = os.path.join(res, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png_bytes(canvas.w, canvas.h, canvas.rgba_bytes()))
    meta = path + ".json"
    if border:
        with open(meta, "w") as f:
            f.write(json.dumps({"border": border}) + "\n")
    elif os.path.exists(meta):
        os.remove(meta)


def contact_sheet(items, path, cell=136, cols=10):
    rows = (len(items) + cols - 1) // cols
    sheet = Canvas(cols * cell, rows * cell)
    sheet.fill(rect(0, 0, cols * cell, rows * cell), hexc("#8FD3F4"))
    for k, (_, c) in enumerate(items):
        ox, oy = (k % cols) * cell, (k // cols) * cell
        sw, sh = min(c.w, cell - 8), min(c.h, cell - 8)
        fx, fy = c.w / sw, c.h / sh
        f = max(fx, fy)
        for y in range(int(c.h / f)):
            for x in range(int(c.w / f)):
                sx, sy = int(x * f), int(y * f)
                k4 = (sy * c.w + sx) * 4
                a = c.px[k4 + 3]
                if a <= 0:
                    continue
                d = ((oy + 4 + y) * sheet.w + ox + 4 + x) * 4
                for ch in range(3):
                    sheet.px[d + ch] = c.px[k4 + ch] * a + sheet.px[d + ch] * (1 - a)
    with open(path, "wb") as f:
        f.write(png_bytes(sheet.w, sheet.h, sheet.rgba_bytes()))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=os.path.normpath(os.path.join(here, "..", "..", "resources")))
    ap.add_argument("--sheet", help="also write a contact sheet PNG of everything drawn")
    ap.add_argument("--only", help="draw only the pictures whose name contains this text")
    args = ap.parse_args()

    drawn = []
    for fn, names in ICONS:
        if args.only and not any(args.only in n for n in names):
            continue
        px = BADGE_PX if names[0].startswith("icons/set_") else ICON_PX
        c = render_icon(fn, px)
        for n in names:
            if n.startswith("icons/boost/buster"):
                bright, dim = timer_pair(fn)
                write_png(args.res, n + "_1", bright)
                write_png(args.res, n + "_2", dim)
                drawn.append((n + "_1", bright))
                drawn.append((n + "_2", dim))
            else:
                write_png(args.res, n, c)
        drawn.append((names[0], c))
    for name, c, border in sprites():
        if args.only and args.only not in name:
            continue
        write_png(args.res, name, c, border)
        drawn.append((name, c))
    if args.sheet:
        contact_sheet(drawn, args.sheet)
    print("wrote %d pictures" % len(drawn))


if __name__ == "__main__":
    main()

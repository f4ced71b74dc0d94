#!/usr/bin/env python3
"""Compares two screenshots of the same size by the numbers.

Usage: tools/png_diff.py A.png B.png [--where]
Prints the largest difference of one colour channel (0-255) and the share of
pixels that differ at all; --where adds the box around the changed pixels
(rows counted from the top) and a few of them. Reads 8-bit PNGs (grey, grey
and alpha, RGB, RGBA) with the standard library only; exit status 1 when the
pictures differ, 2 when they cannot be compared.
"""
import struct
import sys
import zlib


def read(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG file')
    pos, idat, w, h, bpp = 8, b'', 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
            if depth != 8 or ctype not in (0, 2, 4, 6) or body[12] != 0:
                raise ValueError(f'{path}: only 8-bit, not interlaced PNGs are read')
            bpp = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    out = bytearray(h * stride)
    prev = bytearray(stride)
    i = 0
    for y in range(h):
        f = raw[i]
        i += 1
        line = bytearray(raw[i:i + stride])
        i += stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return w, h, bpp, out


def rgb(px, bpp, p):
    v = px[p * bpp:p * bpp + bpp]
    return tuple(v[:3]) if bpp >= 3 else (v[0], v[0], v[0])


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip())
        return 2
    try:
        wa, ha, ba, a = read(argv[1])
        wb, hb, bb, b = read(argv[2])
    except (OSError, ValueError, zlib.error) as e:
        print(f'png_diff: {e}')
        return 2
    if (wa, ha) != (wb, hb):
        print(f'png_diff: sizes differ ({wa}x{ha} and {wb}x{hb})')
        return 2
    worst, changed, where = 0, 0, []
    for p in range(wa * ha):
        ca, cb = rgb(a, ba, p), rgb(b, bb, p)
        d = max(abs(ca[k] - cb[k]) for k in range(3))
        if d:
            changed += 1
            worst = max(worst, d)
            where.append((p % wa, p // wa, ca, cb))
    print(f'{argv[2]}: max channel difference {worst}, '
          f'{100.0 * changed / (wa * ha):.3f} % of pixels changed')
    if '--where' in argv[3:] and where:
        xs = [x for x, _, _, _ in where]
        ys = [y for _, y, _, _ in where]
        print(f'  changed within x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)} (from the top)')
        for x, y, ca, cb in where[:6]:
            print(f'  {x}, {y}: {ca} -> {cb}')
    return 1 if changed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Synthesises the run's sounds (resources/sounds/run_*.wav) and the five sky
pictures of the day-time blend (resources/sky/sky_*.png).

Everything is generated from fixed formulas, so running it again gives the
same bytes. Usage: tools/media/gen_run_sounds.py [resources-dir]
"""
import math
import os
import struct
import sys
import wave
import zlib

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 30000)) for s in samples))


def env(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(seconds, freq_at, vol=0.5, attack=0.01, release=0.2, shape=math.sin):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        phase += 2 * math.pi * freq_at(i / RATE) / RATE
        out.append(vol * env(i, n, attack, release) * shape(phase))
    return out


def noise(seconds, vol, seed, lowpass=0.2, attack=0.01, release=0.2):
    n = int(seconds * RATE)
    x, y, out = seed, 0.0, []
    for i in range(n):
        x = (1103515245 * x + 12345) & 0x7FFFFFFF
        white = x / 0x3FFFFFFF - 1.0
        y += lowpass * (white - y)
        out.append(vol * env(i, n, attack, release) * y)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def buzz(phase):
    # A soft saw: the wing hum of a small insect.
    return 2 * ((phase / (2 * math.pi)) % 1.0) - 1.0


def loop_hum(seconds, base):
    # Whole cycles of every partial, so the loop has no click.
    f = round(base * seconds) / seconds
    n = int(seconds * RATE)
    return [0.18 * buzz(2 * math.pi * f * i / RATE) + 0.08 * math.sin(2 * math.pi * 2 * f * i / RATE) for i in range(n)]


SOUNDS = {
    "run_fly": lambda: loop_hum(1.0, 180),
    "run_nitro": lambda: mix(noise(1.0, 0.5, 7, 0.35, 0, 0), loop_hum(1.0, 260)),
    "run_break": lambda: noise(1.0, 0.4, 11, 0.08, 0, 0),
    "run_coin": lambda: mix(tone(0.09, lambda t: 1320, 0.4, 0.002, 0.05), tone(0.25, lambda t: 1760, 0.35, 0.08, 0.15)),
    "run_helmet": lambda: tone(0.35, lambda t: 300 + 500 * t, 0.5, 0.005, 0.2, lambda p: math.copysign(1, math.sin(p)) * 0.5),
    "run_umbrella": lambda: tone(0.4, lambda t: 500 + 900 * t, 0.45),
    "run_x2": lambda: mix(tone(0.15, lambda t: 880, 0.4, 0.005, 0.05), tone(0.35, lambda t: 1175, 0.4, 0.15, 0.15)),
    "run_magnet": lambda: tone(0.45, lambda t: 220 + 120 * math.sin(40 * t), 0.45),
    "run_take_nitro": lambda: mix(noise(0.4, 0.5, 3, 0.5), tone(0.4, lambda t: 400 + 1600 * t, 0.3)),
    "run_take_break": lambda: tone(0.35, lambda t: 700 - 900 * t, 0.45),
    "run_dodge": lambda: noise(0.3, 0.6, 5, 0.6, 0.05, 0.2),
    "run_star": lambda: mix(*[[0.0] * int(k * 0.07 * RATE) + tone(0.3, lambda t, f=f: f, 0.3, 0.005, 0.2)
                               for k, f in enumerate((1047, 1319, 1568, 2093))]),
    "run_crash": lambda: mix(noise(0.5, 0.8, 13, 0.3, 0.002, 0.4), tone(0.4, lambda t: 120 - 60 * t, 0.5, 0.002, 0.3)),
}


def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# Top and horizon colours of the sky at hours 0, 6, 12, 18 and 24.
SKIES = {
    "0": ((10, 14, 40), (36, 44, 88)),
    "6": ((70, 110, 180), (250, 176, 120)),
    "12": ((64, 140, 230), (176, 216, 246)),
    "18": ((60, 60, 130), (246, 130, 90)),
    "24": ((10, 14, 40), (36, 44, 88)),
}


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    os.makedirs(os.path.join(res, "sounds"), exist_ok=True)
    os.makedirs(os.path.join(res, "sky"), exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(res, "sounds", name + ".wav"), make())
    for hour, (top, low) in SKIES.items():
        def pixel(x, y, top=top, low=low, h=64):
            t = y / (h - 1)  # PNG rows run top to bottom
            return tuple(int(a + (b - a) * t) for a, b in zip(top, low))
        png(os.path.join(res, "sky", "sky_" + hour + ".png"), 4, 64, pixel)


if __name__ == "__main__":
    main()

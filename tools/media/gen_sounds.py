#!/usr/bin/env python3
"""Synthesises the interface sounds of the game into resources/sounds/.

Only the standard library is used (wave + math), so the clips can be
rebuilt anywhere:  python3 tools/media/gen_sounds.py [--out DIR]

  click  a short soft wooden tick for buttons
  music  the menu loop: 8 bars at 140 bpm in C major (I-V-vi-IV), bass,
         plucked arpeggios, a pentatonic tune and light drums; the tails of
         the last bar wrap to the start so the loop has no seam
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def write_wav(path, samples, peak=0.89):
    top = max(1e-9, max(abs(s) for s in samples))
    k = peak / top
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * k)) * 32767)) for s in samples))


def note_hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def click():
    n = int(RATE * 0.06)
    out = []
    for i in range(n):
        t = i / RATE
        body = math.sin(2 * math.pi * 1650 * t) * math.exp(-t * 90)
        knock = math.sin(2 * math.pi * 3300 * t) * math.exp(-t * 260) * 0.5
        out.append(body + knock)
    # A few silent samples at the end keep players from clicking on the cut.
    out.extend([0.0] * 64)
    return out


class Track:
    """A mix buffer whose writes past the end wrap to the start (a loop)."""

    def __init__(self, seconds):
        self.n = int(RATE * seconds)
        self.buf = [0.0] * self.n

    def add(self, start_s, samples, gain):
        i0 = int(start_s * RATE)
        for j, s in enumerate(samples):
            self.buf[(i0 + j) % self.n] += s * gain


def pluck(hz, seconds, bright=0.35):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 6.0) * min(1.0, t * 400)
        v = math.sin(2 * math.pi * hz * t) + bright * math.sin(4 * math.pi * hz * t) + 0.12 * math.sin(6 * math.pi * hz * t)
        out.append(v * env)
    return out


def bass(hz, seconds):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t * 200) * (1.0 - i / n) ** 0.5
        # Triangle with its fundamental reinforced: round, audible on phones.
        ph = (hz * t) % 1.0
        tri = 4 * abs(ph - 0.5) - 1
        out.append((0.6 * tri + 0.6 * math.sin(2 * math.pi * hz * t)) * env)
    return out


def kick():
    n = int(RATE * 0.18)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 50 + 110 * math.exp(-t * 30)
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 18))
    return out


def hat(rng):
    n = int(RATE * 0.04)
    out = []
    prev = 0.0
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1, 1)
        hp = x - prev  # crude high-pass: keeps the noise bright
        prev = x
        out.append(hp * math.exp(-t * 120))
    return out


def music():
    bpm = 140.0
    beat = 60.0 / bpm
    bars = 8
    track = Track(bars * 4 * beat)
    rng = random.Random(7)

    # I - V - vi - IV, twice; chord tones as MIDI notes.
    chords = [(48, [60, 64, 67]), (43, [59, 62, 67]), (45, [60, 64, 69]), (41, [60, 65, 69])] * 2
    for bar, (root, tones) in enumerate(chords):
        t0 = bar * 4 * beat
        for k in range(8):  # eighth-note bass, octave jump on the off-beats
            hz = note_hz(root + (12 if k % 2 else 0))
            track.add(t0 + k * beat / 2, bass(hz, beat / 2 * 0.95), 0.32)
        arp = tones + [tones[1] + 12, tones[2], tones[1]]
        for k in range(8):  # plucked arpeggio one octave up
            track.add(t0 + k * beat / 2, pluck(note_hz(arp[k % len(arp)] + 12), beat * 0.9, 0.25), 0.10)
        for k in range(4):
            if k % 2 == 0:
                track.add(t0 + k * beat, kick(), 0.45)
            track.add(t0 + k * beat + beat / 2, hat(rng), 0.10)

    # A pentatonic tune over the last four bars only, so the loop breathes.
    tune = [(0, 76, 1), (1, 79, 1), (2, 81, 1.5), (3.5, 79, 0.5),
            (4, 74, 1), (5, 76, 1), (6, 79, 2),
            (8, 81, 1), (9, 84, 1), (10, 81, 1), (11, 79, 1),
            (12, 76, 1.5), (13.5, 74, 0.5), (14, 72, 2)]
    for beat_at, midi, length in tune:
        track.add((16 + beat_at) * beat, pluck(note_hz(midi), length * beat + 0.25, 0.5), 0.16)
    return track.buf


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "resources", "sounds"))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=default_out, help="folder for the WAV files")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make, peak in (("click", click, 0.7), ("music", music, 0.8)):
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, make(), peak)
        print("wrote", path)


if __name__ == "__main__":
    main()

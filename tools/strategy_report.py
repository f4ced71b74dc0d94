#!/usr/bin/env python3
"""Strategy report: survival levels flown by players who ignore the traffic.

Each strategy is an input script fed to the player's own run
(`kelvo --headless --scene runner --level SET:LEVEL --script FILE`) on a
fresh data folder; the script first answers the first-run screens (the
stick's side, the stick hint) as a player would, then plays its pattern:

  left, right   hold the arrow key from the start (the flyer rides the edge)
  none          no input at all (the flyer stays in the middle)
  hug-left,     a short tap every second toward that edge: the flyer
  hug-right     drifts out and keeps to it without pressing into it
  weave         Left and Right held in turn, one second each
  weave-slow    the same, two and a half seconds each

The table shows per level how many seeds each strategy finished (a finish
is a run that reached the level's distance without a crash the helmet did
not absorb). Past the first three levels of the first set every cell must be 0.

Usage: tools/strategy_report.py [--seeds 1-10] [--jobs N] [--levels 1:4,2:5]
                                [--strategies left,none] [--kelvo PATH]
       [--script NAME] prints the input script of one strategy.
Run it after a release build (cmake --build --preset release).
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from balance_report import catalogue, pick_levels, seeds_of, ROOT  # noqa: E402

# The first run asks for the stick's side (the "controls" screen) and shows
# the stick hint, whose button appears after 3.5 s; the countdown follows.
FIRST_RUN = ["90 click btn_control_right", "100 click btn_ok", "340 click btn_next"]
START = 360          # the frame the strategy starts at (the countdown still runs)
LENGTH = 60 * 400    # frames scripted: longer than any level takes
FPS = 60


def pattern(name):
    """The strategy's key events after START, as (frame, key, down)."""
    ev = []
    if name in ("left", "right"):
        ev.append((START, name.capitalize(), True))
    elif name in ("hug-left", "hug-right"):
        key = "Left" if name == "hug-left" else "Right"
        for f in range(START, START + LENGTH, FPS):
            ev.append((f, key, True))
            ev.append((f + 6, key, False))
    elif name in ("weave", "weave-slow"):
        half = FPS if name == "weave" else FPS * 5 // 2
        keys = ("Left", "Right")
        for i, f in enumerate(range(START, START + LENGTH, half)):
            if i:
                ev.append((f, keys[(i - 1) % 2], False))
            ev.append((f, keys[i % 2], True))
    elif name != "none":
        raise SystemExit("unknown strategy " + name)
    return ev


STRATEGIES = ["left", "right", "none", "hug-left", "hug-right", "weave", "weave-slow"]


def script(name):
    lines = list(FIRST_RUN)
    for f, key, down in pattern(name):
        lines.append("%d key %s %s" % (f, key, "down" if down else "up"))
    return "\n".join(lines) + "\n"


def fly(kelvo, set_no, level_no, seed, scr):
    with tempfile.TemporaryDirectory(prefix="kelvo-strategy-") as d:
        path = os.path.join(d, "input.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(scr)
        data = os.path.join(d, "data")
        os.mkdir(data)
        p = subprocess.run([kelvo, "--headless", "--scene", "runner", "--seed", str(seed), "--level",
                            "%d:%d" % (set_no, level_no), "--script", path, "--data-dir", data],
                           capture_output=True, text=True, timeout=600)
    return re.search(r"^run: .* finished$", p.stdout, re.M) is not None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seeds", default="1-10")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--levels", default="", help="SET:LEVEL list, default every level")
    ap.add_argument("--strategies", default=",".join(STRATEGIES))
    ap.add_argument("--script", default="", help="print the input script of one strategy")
    ap.add_argument("--kelvo", default=os.path.join(ROOT, "build", "release", "kelvo"))
    a = ap.parse_args()
    if a.script:
        sys.stdout.write(script(a.script))
        return 0
    seeds = seeds_of(a.seeds)
    strategies = [s for s in a.strategies.split(",") if s]
    scripts = {s: script(s) for s in strategies}
    levels = pick_levels(catalogue(), a.levels)
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for (si, li, _, _) in levels:
            for st in strategies:
                for s in seeds:
                    jobs[(si, li, st, s)] = pool.submit(fly, a.kelvo, si, li, s, scripts[st])
    width = max(10, max(len(s) for s in strategies) + 1)
    print("finishes out of %d seeds" % len(seeds))
    print("%-7s" % "level" + "".join("%*s" % (width, s) for s in strategies))
    beaten = []
    for (si, li, _, _) in levels:
        row = [sum(1 for s in seeds if jobs[(si, li, st, s)].result()) for st in strategies]
        print("%-7s" % ("%d:%d" % (si, li)) + "".join("%*d" % (width, n) for n in row))
        if (si, li) > (1, 3) and any(row):
            beaten.append("%d:%d" % (si, li))
    print("levels past 1:3 that a strategy finished: %s" % (", ".join(beaten) if beaten else "none"))
    return 1 if beaten else 0


if __name__ == "__main__":
    sys.exit(main())

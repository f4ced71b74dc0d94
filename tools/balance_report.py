#!/usr/bin/env python3
"""Balance report: the autopilot flies every survival level on several seeds.

For each level it prints how many seeds finished, the stars earned by score
(star k when the score reaches the level's "stark" threshold), the mean score
and the levels no seed could finish (a level the bot never finishes is not
proven playable).

Usage: tools/balance_report.py [--seeds 1-10] [--jobs N] [--levels 1:1,2:5] [--kelvo PATH]
Each run is `kelvo --headless --autoplay --seed S --level SET:LEVEL` on a
fresh data folder.
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
RES = os.path.join(ROOT, "resources")


def seeds_of(text):
    lo, _, hi = text.partition("-")
    return list(range(int(lo), int(hi or lo) + 1))


def catalogue():
    """[(set number, level number, level name, (star1, star2, star3))], 1-based."""
    with open(os.path.join(RES, "levels", "levels.json"), encoding="utf-8") as f:
        sets = json.load(f)
    if isinstance(sets, dict):
        sets = sets.get("sets", sets.get("Sets", []))
    out = []
    for si, s in enumerate(sets, start=1):
        for li, name in enumerate(s.get("levels", []), start=1):
            with open(os.path.join(RES, "levels", name + ".json"), encoding="utf-8") as f:
                lv = json.load(f)
            st = lv.get("settings", lv)
            stars = tuple(int(float(st.get(k, d))) for k, d in (("star1", 0), ("star2", 500),
                                                                  ("star3", 1000)))
            out.append((si, li, name, stars))
    return out


def fly(kelvo, set_no, level_no, seed):
    with tempfile.TemporaryDirectory(prefix="kelvo-balance-") as d:
        p = subprocess.run([kelvo, "--headless", "--autoplay", "--seed", str(seed), "--level",
                            "%d:%d" % (set_no, level_no), "--data-dir", d],
                           capture_output=True, text=True, timeout=600)
    out = p.stdout
    finished = re.search(r'^autoplay: .* finished$', out, re.M) is not None
    m = re.search(r"^scores (\d+)", out, re.M)
    return finished, int(m.group(1)) if m else 0


def pick_levels(levels, text):
    """The levels named in a "SET:LEVEL,..." list; every level when it is empty."""
    if not text:
        return levels
    wanted = {tuple(int(x) for x in l.split(":")) for l in text.split(",")}
    return [l for l in levels if (l[0], l[1]) in wanted]


def stars_of(score, thresholds):
    return sum(1 for t in thresholds if score > 0 and score >= t)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seeds", default="1-10")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--levels", default="", help="SET:LEVEL list, default every level")
    ap.add_argument("--kelvo", default=os.path.join(ROOT, "build", "release", "kelvo"))
    a = ap.parse_args()
    seeds = seeds_of(a.seeds)
    levels = pick_levels(catalogue(), a.levels)
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for (si, li, name, stars) in levels:
            for s in seeds:
                jobs[(si, li, s)] = pool.submit(fly, a.kelvo, si, li, s)
    print("%-7s %-10s %8s %9s %-15s %10s %8s" % ("level", "name", "finished", "crashes",
                                                 "stars 0/1/2/3", "mean score", "star3"))
    unproven = []
    for (si, li, name, stars) in levels:
        results = [jobs[(si, li, s)].result() for s in seeds]
        fin = [score for ok, score in results if ok]
        hist = [0, 0, 0, 0]
        for score in fin:
            hist[stars_of(score, stars)] += 1
        mean = sum(fin) / len(fin) if fin else 0
        print("%-7s %-10s %5d/%-2d %9d %-15s %10.0f %8d" % (
            "%d:%d" % (si, li), name, len(fin), len(seeds), len(seeds) - len(fin),
            "/".join(str(h) for h in hist), mean, stars[2]))
        if not fin:
            unproven.append("%d:%d" % (si, li))
    print("levels no seed finished: %s" % (", ".join(unproven) if unproven else "none"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

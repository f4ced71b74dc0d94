#!/usr/bin/env python3
"""Arcade report: the autopilot flies every arcade mission on several seeds.

One row per mission: for each seed the stars the run stored ("-" for a crash,
so nothing stored), how many seeds finished the course, the mission's star
thresholds and the stars lying on its course. A mission counts as done on a
seed when the finished run stored more than 0 stars, as the missions list
counts it. The last lines name the missions no seed finished and the seeds
on which every mission was done.

Usage: tools/arcade_report.py [--seeds 1-10] [--jobs N] [--missions 1,17,23] [--kelvo PATH]
Each run is `kelvo --headless --autoplay --mission N --seed S` on a fresh data
folder. Run it after a release build.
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
sys.path.insert(0, HERE)
from balance_report import RES, ROOT, seeds_of  # noqa: E402


def missions():
    """[(name, (star1, star2, star3), stars on the course)] in list order."""
    with open(os.path.join(RES, "levels", "alevels.json"), encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    out = []
    for m in levels:
        with open(os.path.join(RES, m["prefab"] + ".prefab"), encoding="utf-8") as f:
            course = json.load(f)
        on_course = sum(1 for c in course.get("children", []) if c.get("name") == "star")
        out.append((m["name"], (m["star1"], m["star2"], m["star3"]), on_course))
    return out


def fly(kelvo, mission, seed):
    """(finished, stored stars) of one bot run."""
    with tempfile.TemporaryDirectory(prefix="kelvo-arcade-") as d:
        p = subprocess.run([kelvo, "--headless", "--autoplay", "--mission", mission, "--seed", str(seed),
                            "--data-dir", d], capture_output=True, text=True, timeout=600)
    out = p.stdout
    finished = re.search(r"^autoplay: arcade mission \S+ finished$", out, re.M) is not None
    m = re.search(r"^stored mission \S+: stars (\d+)", out, re.M)
    return finished, int(m.group(1)) if m else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seeds", default="1-10")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--missions", default="", help="mission names, default every mission")
    ap.add_argument("--kelvo", default=os.path.join(ROOT, "build", "release", "kelvo"))
    a = ap.parse_args()
    seeds = seeds_of(a.seeds)
    rows = missions()
    if a.missions:
        wanted = set(a.missions.split(","))
        rows = [r for r in rows if r[0] in wanted]
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        jobs = {(name, s): pool.submit(fly, a.kelvo, name, s) for name, _, _ in rows for s in seeds}
    print("%-8s %s  %8s  %-10s %7s" % ("mission", " ".join("s%-2d" % s for s in seeds), "finished",
                                       "stars 1/2/3", "course"))
    never = []
    all_done = {s: True for s in seeds}
    for name, stars, on_course in rows:
        cells, fin = [], 0
        for s in seeds:
            ok, got = jobs[(name, s)].result()
            fin += ok
            if not (ok and got > 0):
                all_done[s] = False
            cells.append("%-3s" % (str(got) if ok else "-"))
        print("%-8s %s  %5d/%-2d  %-10s %7d" % (name, " ".join(cells), fin, len(seeds),
                                                 "/".join(str(x) for x in stars), on_course))
        if not fin:
            never.append(name)
    print("missions no seed finished: %s" % (", ".join(never) if never else "none"))
    done = [str(s) for s in seeds if all_done[s]]
    print("seeds on which every mission was done: %s" % (", ".join(done) if done else "none"))
    return 1 if never else 0


if __name__ == "__main__":
    sys.exit(main())

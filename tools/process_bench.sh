#!/bin/sh
# Whole-process timings of the headless game, several binaries taking turns
# so a change of load on the machine falls on all of them alike:
#   start-up: `kelvo --headless --frames 1` (boot, the loading scene, one
#   frame, exit), median wall milliseconds;
#   autoplay: set 0 level 1 flown by the bot (seed 1, offline, a fresh data
#   folder each time so no stored best changes the run), median multiple of
#   real time as the game reports it.
# Usage: tools/process_bench.sh [-n RUNS] [KELVO_BINARY...]   (default build/release/kelvo, 21 runs)
cd "$(dirname "$0")/.."
runs=21
if [ "$1" = "-n" ]; then
  runs=$2
  shift 2
fi
[ $# -gt 0 ] || set -- build/release/kelvo
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
i=0
while [ $i -lt "$runs" ]; do
  n=0
  for bin in "$@"; do
    n=$((n + 1))
    rm -rf "$dir/data"
    mkdir -p "$dir/data"
    "$bin" --headless --frames 1 --offline --data-dir "$dir/data" >/dev/null 2>&1 # warm the folder
    t0=$(date +%s%N)
    "$bin" --headless --frames 1 --offline --data-dir "$dir/data" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) >>"$dir/start$n"
    rm -rf "$dir/data"
    "$bin" --headless --autoplay --seed 1 --offline --data-dir "$dir/data" 2>/dev/null |
      sed -n 's/.*(\([0-9]*\)x real time).*/\1/p' >>"$dir/auto$n"
  done
  i=$((i + 1))
done
n=0
for bin in "$@"; do
  n=$((n + 1))
  start=$(median <"$dir/start$n")
  auto=$(median <"$dir/auto$n")
  echo "$bin: start-up $(echo "$start" | awk '{printf "%.1f", $1 / 1000}') ms, autoplay ${auto}x real time (medians of $runs)"
done

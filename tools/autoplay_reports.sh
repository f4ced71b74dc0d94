#!/bin/sh
# The seeded autoplay reports of one build, one file per run with the timing
# line left out, to compare two builds byte for byte: a change that must not
# alter the bot's play leaves `diff -r OLD NEW` empty.
# Usage: tools/autoplay_reports.sh OUTDIR [KELVO_BINARY]   (default build/release/kelvo)
#   seeds 1-5 of set 0 level 1, a few levels of every set, the endless arcade
#   road and a few arcade missions; a few seconds
set -e
[ -n "$1" ] || { echo "usage: tools/autoplay_reports.sh OUTDIR [KELVO_BINARY]"; exit 2; }
OUT=$(realpath -m "$1")
BIN=$(realpath "${2:-$(dirname "$0")/../build/release/kelvo}")
mkdir -p "$OUT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  for s in 1 2 3 4 5; do echo "seed$s --seed $s"; done
  for l in 1:1 1:8 1:15 2:4 2:12 3:8 3:15; do echo "level${l%:*}_${l#*:} --seed 1 --level $l"; done
  for s in 1 2; do echo "endless_s$s --seed $s --scene arcade --frames 4000"; done
  for m in 1 12 20; do echo "mission$m --seed 1 --mission $m"; done
} | WORK=$work OUT=$OUT xargs -P "$(nproc)" -L 1 sh -c '
  name=$1; shift
  "$0" --headless --autoplay --offline --data-dir "$WORK/$name" "$@" 2>/dev/null |
    grep -v "real time)" >"$OUT/$name.txt"' "$BIN"
echo "autoplay reports in $OUT"

#!/bin/sh
# Frames per second of rendered runs at 1280x720 on the software renderer
# (Mesa llvmpipe, two threads) under a private Xvfb, beside glmark2's "build"
# scene in the same run when glmark2-es2 is installed (Debian: glmark2-es2-x11).
# Usage: tools/render_bench.sh [KELVO_BINARY]   (default build/release/kelvo)
#   a day run (1:1), a night city run (2:9) and a rain run (2:8), 900 frames each
cd "$(dirname "$0")/.."
BIN=${1:-build/release/kelvo}
export LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
XVFB='xvfb-run -a -s "-screen 0 1280x720x24"'
ref=""
if command -v glmark2-es2 >/dev/null 2>&1; then
  ref=$(eval "$XVFB glmark2-es2 -b build --size 1280x720" 2>/dev/null | sed -n 's/.*FPS: \([0-9]*\).*/\1/p' | head -1)
  echo "glmark2-es2 build: ${ref} fps"
fi
dir=$(mktemp -d)
for run in "day 1:1" "night 2:9" "rain 2:8"; do
  set -- $run
  line=$(eval "$XVFB $BIN --window 1280x720 --autoplay --seed 1 --level $2 --frames 900 --offline --data-dir $dir/$1" 2>/dev/null |
    grep "kelvo window")
  fps=$(echo "$line" | sed 's/.*(\([0-9.]*\) fps.*/\1/')
  calls=$(echo "$line" | sed 's/.*, \([0-9.]*\) draw calls.*/\1/')
  if [ -n "$ref" ]; then
    echo "$1 run: $fps fps, $calls draw calls per frame, $(echo "$fps $ref" | awk '{printf "%.2f", $1 / $2}')x glmark2"
  else
    echo "$1 run: $fps fps, $calls draw calls per frame"
  fi
done
rm -rf "$dir"

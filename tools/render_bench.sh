#!/bin/sh
# Rendered runs at 1280x720 on the software renderer (Mesa llvmpipe, two
# threads) under a private Xvfb: frames per second, draw calls, fragments
# shaded per frame in screens' worth (Gallium HUD ps-invocations, llvmpipe
# counts them per 4x4 block reached) and heap allocations per shown frame of
# the whole process, the driver's included; beside glmark2's "build" scene in
# the same run when glmark2-es2 is installed (Debian: glmark2-es2-x11).
# Two rates: paced, as a player gets it (the world steps at 60 Hz and no
# frame is shown twice, so it never passes 60), and unpaced, every shown
# frame one step drawn as soon as the last is out (KELVO_STEP_PER_FRAME), as
# glmark2 draws: the ratio to glmark2 is taken from the unpaced rate, with
# glmark2 measured again just before each run kind.
# Usage: tools/render_bench.sh [--parts] [KELVO_BINARY...]   (default build/release/kelvo)
#   several binaries (e.g. a build of main and of a branch) are measured in
#   turn in the same run. Runs: day (1:1), night city (2:9), rain (2:8).
#   --parts: then the last binary's night run again with one part of the
#   picture left out at a time (KELVO_DRAW_SKIP), every shown frame one step
#   of the world (KELVO_STEP_PER_FRAME) so each run draws the same frames:
#   what each part costs is the difference to the run with everything.
cd "$(dirname "$0")/.."
parts=""
if [ "$1" = "--parts" ]; then
  parts=1
  shift
fi
[ $# -gt 0 ] || set -- build/release/kelvo
export LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy
XVFB='xvfb-run -a -s "-screen 0 1280x720x24"'
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
heap=""
if cc -O2 -shared -fPIC -o "$dir/heap_count.so" tools/heap_count.c 2>/dev/null; then
  heap="$dir/heap_count.so"
fi
glmark() {
  command -v glmark2-es2 >/dev/null 2>&1 || return 0
  eval "$XVFB glmark2-es2 -b build --size 1280x720" 2>/dev/null | sed -n 's/.*FPS: \([0-9]*\).*/\1/p' | head -1
}
# run BINARY LEVEL FRAMES [ENV...]: the game's window line, then the heap line
run() {
  bin=$1 level=$2 frames=$3
  shift 3
  rm -rf "$dir/data"
  eval "$XVFB env $* $bin --window 1280x720 --autoplay --seed 1 --level $level --frames $frames --offline --data-dir $dir/data" 2>&1 |
    grep -E "kelvo window|^heap:" | tail -2
}
field() { sed -n "s/$1/\\1/p" | head -1; }
bins="$*"
# Binaries take turns within each run kind, so a change of load on the
# machine falls on all of them alike.
for kind in "day 1:1" "night 2:9" "rain 2:8"; do
  set -- $kind
  ref=$(glmark)
  [ -n "$ref" ] && echo "glmark2-es2 build before the $1 runs: $ref fps"
  for bin in $bins; do
    line=$(run "$bin" "$2" 900 | grep "kelvo window")
    fps=$(echo "$line" | field '.*(\([0-9.]*\) fps.*')
    calls=$(echo "$line" | field '.*, \([0-9.]*\) draw calls.*')
    free=$(run "$bin" "$2" 900 KELVO_STEP_PER_FRAME=1 | grep "kelvo window" | field '.*(\([0-9.]*\) fps.*')
    # Fragments: the median of the last 100 frames of a shorter run.
    rm -rf "$dir/hud" && mkdir -p "$dir/hud"
    run "$bin" "$2" 600 GALLIUM_HUD=ps-invocations GALLIUM_HUD_PERIOD=0 GALLIUM_HUD_DUMP_DIR="$dir/hud" >/dev/null
    frags=""
    if [ -s "$dir/hud/ps_invocations" ]; then
      frags=$(tail -100 "$dir/hud/ps_invocations" | sort -n |
        awk '{a[NR] = $1} END {printf "%.2f", a[int((NR + 1) / 2)] / (1280 * 720)}')
    fi
    out="$1 run ($bin): $fps fps paced, $free fps unpaced, $calls draw calls per frame"
    [ -n "$frags" ] && out="$out, $frags screens of fragments per frame"
    [ -n "$ref" ] && out="$out, $(echo "$free $ref" | awk '{printf "%.2f", $1 / $2}')x glmark2"
    echo "$out"
  done
done
if [ -n "$parts" ]; then
  for bin in $bins; do :; done
  # The game's parts: the sky, the ground under the road pieces, the road
  # pieces with their houses, the traffic blocks, the flyer, the see-through
  # part, the local lights, the interface in front (pictures, texts).
  for skip in none sky root:Ground root:downtown root:easy_,root:med_,root:hard_,root:expert_ \
    root:Player transparent lights hud images text; do
    s=$skip
    [ "$s" = none ] && s=""
    line=$(run "$bin" 2:9 600 KELVO_STEP_PER_FRAME=1 KELVO_DRAW_SKIP="$s" | grep "kelvo window")
    fps=$(echo "$line" | field '.*(\([0-9.]*\) fps.*')
    rm -rf "$dir/hud" && mkdir -p "$dir/hud"
    run "$bin" 2:9 600 KELVO_STEP_PER_FRAME=1 KELVO_DRAW_SKIP="$s" GALLIUM_HUD=ps-invocations \
      GALLIUM_HUD_PERIOD=0 GALLIUM_HUD_DUMP_DIR="$dir/hud" >/dev/null
    frags=$(tail -100 "$dir/hud/ps_invocations" 2>/dev/null | sort -n |
      awk '{a[NR] = $1} END {if (NR) printf "%.2f", a[int((NR + 1) / 2)] / (1280 * 720)}')
    echo "night without $skip ($bin): $fps fps, $frags screens of fragments per frame"
  done
fi
[ -n "$heap" ] || exit 0
for bin in $bins; do
  # Allocations of steady frames: the difference of a short and a long night run.
  a=$(run "$bin" 2:9 300 LD_PRELOAD="$heap")
  b=$(run "$bin" 2:9 900 LD_PRELOAD="$heap")
  printf '%s\n%s\n' "$a" "$b" | awk -v bin="$bin" '
    /kelvo window/ { sub(/.*steps, /, ""); shown[++n] = $1 + 0 }
    /^heap:/ { count[++m] = $2 + 0; bytes[m] = $4 + 0 }
    END {
      f = shown[2] - shown[1]
      if (f > 0)
        printf "night run heap (%s): %.0f allocations and %.0f bytes per shown frame, game and driver\n",
          bin, (count[2] - count[1]) / f, (bytes[2] - bytes[1]) / f
    }'
done

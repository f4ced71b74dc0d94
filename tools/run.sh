#!/bin/sh
# Builds the game and starts it: in a window when a display exists, otherwise
# a headless autoplay run that prints its result. Extra arguments go to kelvo.
set -e
cd "$(dirname "$0")/.."
./tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target kelvo -j "${KELVO_JOBS:-$(nproc)}"
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  exec ./build/release/kelvo "$@"
else
  exec ./build/release/kelvo --headless --autoplay --seed 1 "$@"
fi

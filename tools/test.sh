#!/bin/sh
# Builds everything and runs every test: once as a normal build (then the
# static checks), once with AddressSanitizer and UndefinedBehaviorSanitizer
# (the window backend included: its tests start a private Xvfb each, as in the
# normal build), then each fuzz target for a short while. Warnings are errors
# in both builds.
# Any failure stops the script.
set -e
cd "$(dirname "$0")/.."
./tools/setup.sh
echo "=== format"
./tools/check_format.sh
echo "=== layers"
./tools/check_layers.sh
JOBS="${KELVO_JOBS:-$(nproc)}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for preset in release asan; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
  echo "=== $preset: tests"
  ctest --preset "$preset" -j "$JOBS" --timeout 600
  if [ "$preset" = release ]; then
    echo "=== tidy"
    ./tools/check_tidy.sh
  fi
done
# Each fuzz target for a short fixed time (seeds are replayed by the suites
# above too); tools/fuzz.sh TARGET SECONDS runs one for longer.
echo "=== fuzz: every target for ${KELVO_FUZZ_SECONDS:-20} s"
./tools/fuzz.sh all "${KELVO_FUZZ_SECONDS:-20}"
echo "=== all tests passed"

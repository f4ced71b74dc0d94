#!/bin/sh
# Runs one libFuzzer target for a while (builds the clang fuzz tree first).
#   tools/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   tools/fuzz.sh all SECONDS        every target, one after another
# Targets: json_binary json_text prefs gzip input_script publisher_answer
# save_records. New inputs go to build/fuzz/corpus/TARGET (the seeds in
# tests/fuzz/TARGET/seeds are only read); a crash is written to
# build/fuzz/crashes/TARGET/ and ends the run with a non-zero status: add it
# to the target's seeds as a regression case once it is fixed.
set -e
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: tools/fuzz.sh TARGET|all SECONDS [libFuzzer options]"; exit 2; }
TARGET="$1"
SECONDS_EACH="$2"
shift 2
ALL="json_binary json_text prefs gzip input_script publisher_answer save_records"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${KELVO_JOBS:-$(nproc)}" >/dev/null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run() {
  t="$1"
  shift
  [ -f "tests/fuzz/$t/fuzz_$t.cpp" ] || { echo "fuzz: no target $t (one of: $ALL)"; exit 2; }
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/crashes/$t"
  echo "=== fuzz $t for $SECONDS_EACH s"
  # -rss_limit_mb and -malloc_limit_mb: one input must never need more than the
  # readers' own caps allow.
  "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=1024 \
    -malloc_limit_mb=256 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$t/" "$@" \
    "build/fuzz/corpus/$t" "tests/fuzz/$t/seeds" 2>&1 |
    grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|ERROR|.*Test unit written)" || true
  # grep hides the fuzzer's own status: a crash leaves an artifact behind.
  if ls "build/fuzz/crashes/$t/" | grep -q .; then
    echo "fuzz: $t found a crash: build/fuzz/crashes/$t/"
    return 1
  fi
}
if [ "$TARGET" = all ]; then
  for t in $ALL; do run "$t" "$@"; done
else
  run "$TARGET" "$@"
fi

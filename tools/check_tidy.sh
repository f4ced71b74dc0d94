#!/bin/sh
# Runs clang-tidy (see .clang-tidy) over the C++ sources; any finding fails.
#   tools/check_tidy.sh            every source, in parallel (KELVO_JOBS, or one per core)
#   tools/check_tidy.sh --changed  only sources changed against main, and the .cpp
#                                  beside each changed header (quick local check)
# Uses the release build's compile_commands.json (configures the build if missing).
set -e
cd "$(dirname "$0")/.."
DB=build/release
[ -f "$DB/compile_commands.json" ] || cmake --preset release >/dev/null
JOBS="${KELVO_JOBS:-$(nproc)}"
if [ "$1" = "--changed" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  candidates=$( (git diff --name-only "$base"; git ls-files --others --exclude-standard) |
    grep -E '^(src|tests|bench)/.*\.(cpp|hpp)$' | sed 's/\.hpp$/.cpp/' | sort -u)
else
  candidates=$(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
fi
# Only sources the build compiles (the window backend drops out of builds without SDL).
files=$(python3 - "$DB/compile_commands.json" $candidates <<'PY'
import json, os, sys
built = {os.path.realpath(e["file"]) for e in json.load(open(sys.argv[1]))}
print("\n".join(f for f in sys.argv[2:] if os.path.realpath(f) in built))
PY
)
if [ -z "$files" ]; then
  echo "tidy: nothing to check"
  exit 0
fi
n=$(echo "$files" | wc -l)
echo "tidy: $n sources, $JOBS at a time"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
echo "$files" | xargs -P "$JOBS" -n 1 clang-tidy -p "$DB" --quiet >"$out" 2>&1 || status=1
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' "$out" || true
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above (fix them, or say in .clang-tidy why a check does not apply)"
  exit 1
fi
echo "tidy: clean"

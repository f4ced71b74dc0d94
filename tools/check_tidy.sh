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
# clang-tidy reads a copy of the compile database without GCC's precompiled
# headers (clang cannot read them), and with one entry per file where the build
# compiles several files as one (test groups): every file is checked on its own
# includes.
tidy_db=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$out" "$tidy_db"' EXIT
# Only sources the build compiles (the window backend drops out of builds without SDL).
files=$(python3 - "$DB/compile_commands.json" "$tidy_db/compile_commands.json" $candidates <<'PY'
import json, os, shlex, sys
entries = json.load(open(sys.argv[1]))
DROP = {"-Winvalid-pch", "-fpch-preprocess", "-fpch-instantiate-templates",
        # GCC's own warning switches (for precompiled headers and grouped files)
        "-Wno-stringop-overflow", "-Wno-stringop-overread", "-Wno-subobject-linkage"}
for e in entries:
    args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    kept, skip = [], False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
            continue
        if a in DROP or (a.startswith("-include") and "cmake_pch" in a):
            continue
        kept.append(a)
    e.pop("arguments", None)
    e["command"] = shlex.join(kept)
# A group file holds only #include lines of its members: each member gets the
# group's command with its own name.
single = []
for e in entries:
    path = e["file"] if os.path.isabs(e["file"]) else os.path.join(e["directory"], e["file"])
    if "/Unity/unity_" not in path:
        single.append(e)
        continue
    args = shlex.split(e["command"])
    for line in open(path):
        if not line.startswith("#include"):
            continue
        member = line.split('"')[1]
        single.append({"directory": e["directory"], "file": member,
                       "command": shlex.join(member if a == e["file"] or a == path else a
                                             for a in args)})
entries = single
json.dump(entries, open(sys.argv[2], "w"), indent=1)
built = {os.path.realpath(e["file"]) for e in entries}
print("\n".join(f for f in sys.argv[3:] if os.path.realpath(f) in built))
PY
)
if [ -z "$files" ]; then
  echo "tidy: nothing to check"
  exit 0
fi
n=$(echo "$files" | wc -l)
echo "tidy: $n sources, $JOBS at a time"
status=0
echo "$files" | xargs -P "$JOBS" -n 1 clang-tidy -p "$tidy_db" --quiet >"$out" 2>&1 || status=1
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' "$out" || true
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above (fix them, or say in .clang-tidy why a check does not apply)"
  exit 1
fi
echo "tidy: clean"

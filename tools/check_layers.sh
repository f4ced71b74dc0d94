#!/bin/sh
# Fails on an #include that crosses a layer the wrong way. The layers, lowest
# first (a folder includes its own layer and those below it):
#   platform/json, platform/core   the engine's base (core reaches res, ui and
#                                  store only through hooks)
#   platform/*                     the rest of the engine; the backends
#                                  (headless, desktop) are included by nobody
#                                  but themselves and src/main.cpp
#   app < data < run | net | services < screens < boot < src/main.cpp
#   server                         the reference game server, a program of its own
# Engine internals (platform/*/*_internal.hpp) stay inside src/platform, and a
# game folder never includes a backend. Sources include by path from src/.
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os, re, sys

ENGINE_BASE = {"platform/json": {"platform/json", "platform/core"},
               "platform/core": {"platform/json", "platform/core"}}
BACKENDS = {"platform/headless", "platform/desktop"}
# Game layers and the game layers each may include (platform comes on top).
GAME = {
    "app": {"app"},
    "data": {"app", "data"},
    "run": {"app", "data", "run"},
    "net": {"app", "data", "net"},
    "services": {"app", "data", "services"},
    "screens": {"app", "data", "run", "net", "services", "screens"},
    "boot": {"app", "data", "run", "net", "services", "screens", "boot"},
    # The reference game server is a program of its own.
    "server": {"server"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

def layer_of_source(rel):  # rel: path under src/
    parts = rel.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if len(parts) > 1 else rel

def layer_of_include(inc):
    parts = inc.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if len(parts) > 1 else None

def why_not(src_layer, inc, inc_layer):
    internal = inc.endswith("_internal.hpp")
    if src_layer == "main.cpp":
        return "an engine internal" if internal else None
    if src_layer.startswith("platform/"):
        if not inc_layer.startswith("platform/"):
            return "the engine knows nothing of the game"
        if src_layer in ENGINE_BASE and inc_layer not in ENGINE_BASE[src_layer]:
            return "the engine's base reaches " + inc_layer + " only through hooks"
        if inc_layer in BACKENDS and inc_layer != src_layer:
            return "a backend is chosen in main.cpp, behind interfaces"
        return None
    if src_layer not in GAME:
        return "a source outside the known layers"
    if inc_layer in BACKENDS:
        return "a game folder never includes a backend (it is chosen in main.cpp)"
    if internal:
        return "an engine internal"
    if inc_layer.startswith("platform/"):
        return None
    if inc_layer not in GAME[src_layer]:
        return src_layer + " does not build on " + inc_layer
    return None

bad = 0
for root, _, files in os.walk("src"):
    for f in sorted(files):
        if not f.endswith((".cpp", ".hpp", ".h")):
            continue
        path = os.path.join(root, f)
        rel = os.path.relpath(path, "src")
        src_layer = layer_of_source(rel)
        with open(path, encoding="utf-8", errors="replace") as fh:
            for n, line in enumerate(fh, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                inc = m.group(1)
                inc_layer = layer_of_include(inc)
                if inc_layer is None or inc.startswith("."):
                    reason = "include by path from src/"
                else:
                    reason = why_not(src_layer, inc, inc_layer)
                if reason:
                    print(f"{path}:{n}: includes \"{inc}\": {reason}")
                    bad += 1
if bad:
    print(f"layers: {bad} include(s) cross a layer the wrong way")
    sys.exit(1)
print("layers: clean")
PY

#!/usr/bin/env bash
# Configures and builds Korvanel into ./build (or $KORVANEL_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KORVANEL_BUILD_DIR:-$root/build}
bash "$root/tools/deps.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" --preset default -B "$build" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

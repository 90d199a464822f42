#!/usr/bin/env bash
# Builds Korvanel and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/build.sh"
exec "${KORVANEL_BUILD_DIR:-$root/build}/src/app/korvanel" "$@"

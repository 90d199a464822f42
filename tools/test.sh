#!/usr/bin/env bash
# Builds Korvanel and its web page, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KORVANEL_BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
bash "$root/tools/web.sh" build # the web page, which the test web_page drives in Chromium
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"

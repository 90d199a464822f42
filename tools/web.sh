#!/usr/bin/env bash
# The web page: builds the engine as WebAssembly with the page into build-web/page (the web
# preset), then
#   bash tools/web.sh [serve] [PORT]   serves it on 127.0.0.1 and prints the address (default)
#   bash tools/web.sh build            only builds it
#   bash tools/web.sh test             runs its tests in headless Chromium
#   bash tools/web.sh bench            prints its figures: weight, style files, start-up, runs, Stop
#   bash tools/web.sh screenshots      renews docs/screenshot-web-*.png
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KORVANEL_WEB_BUILD_DIR:-$root/build-web}
bash "$root/tools/deps.sh"
# Debian's emscripten runs its JavaScript tools with the node of the machine, which may not look
# in Debian's folder of node modules (acorn) by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" --preset web -B "$build" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" >"$build/build.log" 2>&1 || { tail -n 40 "$build/build.log" >&2; exit 1; }

# The npm packages of the page's tests, from the committed lock file, once a change of it.
npm_packages()
{
    local stamp="$root/web/node_modules/.korvanel-lock"
    if ! cmp -s "$root/web/package-lock.json" "$stamp"; then
        (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$root/web/package-lock.json" "$stamp"
    fi
}

export KORVANEL_PAGE="$build/page"
case "${1:-serve}" in
build) ;;
serve) exec node "$root/web/serve.mjs" "$build/page" "${2:-8080}" ;;
test)
    npm_packages
    exec node --test --test-concurrency=1 "$root/web/tests/"
    ;;
bench)
    npm_packages
    exec node "$root/web/tests/bench.mjs" "${@:2}"
    ;;
screenshots)
    npm_packages
    exec node "$root/web/tests/screenshots.mjs" "$root/docs"
    ;;
*)
    echo "usage: bash tools/web.sh [serve [PORT] | build | test | bench | screenshots]" >&2
    exit 2
    ;;
esac

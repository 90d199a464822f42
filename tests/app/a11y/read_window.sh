#!/usr/bin/env bash
# Starts the program and reads its window from outside, through the accessibility bus, as a
# screen reader does (read_window.py). Run it through on_bus.sh.
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
log=$(mktemp)
pid=""
stop()
{
    if [[ -n "$pid" ]]; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$log"
}
trap stop EXIT

"$program" 2>"$log" &
pid=$!
status=0
timeout 90 /usr/bin/python3 "$here/read_window.py" || status=$?
if [[ $status -ne 0 ]]; then
    echo "FAIL: reading the window through the accessibility bus (status $status); the program said:"
    cat "$log"
    exit 1
fi

#!/usr/bin/env bash
# The real program under Xvfb: it shows its window, and quits cleanly when the window is closed.
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -z "${DISPLAY:-}" ]]; then
    exec bash "$here/../../../tools/with-xvfb.sh" "$0" "$@"
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT

QT_QPA_PLATFORM=xcb "$program" 2>"$log" &
pid=$!
shown=""
for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q '"Korvanel"'; then shown=yes; break; fi
    sleep 0.1
done
[[ -n "$shown" ]] || { kill "$pid"; echo "FAIL: no Korvanel window"; cat "$log"; exit 1; }
echo "window shown"

python3 "$here/close_window.py" Korvanel || { kill "$pid"; echo "FAIL: could not close the window"; exit 1; }
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo "FAIL: still running 10 s after its window was closed"
    exit 1
fi
status=0
wait "$pid" || status=$?
if grep -v -e 'XDG_RUNTIME_DIR' "$log" | grep -q .; then
    echo "FAIL: the program complained:"; cat "$log"; exit 1
fi
[[ $status -eq 0 ]] || { echo "FAIL: exit status $status"; exit 1; }
echo "closed cleanly"

#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb), on a display number the server picks
# itself, and returns only once the server is gone. xvfb-run -a picks a number that merely looks
# free and leaves its server to close after it has returned: a run started just then could get
# the same number while the last server was still closing, and lose its socket to that server's
# clean-up ("could not connect to display").
# The server does not reset when its last client leaves (-noreset): a reset can drop a client that
# connects at that moment, as the program does just after an accessibility client has looked up
# the bus and gone ("could not connect to display" with the server still running).
#   with-xvfb.sh COMMAND...      (KORVANEL_XVFB_SCREEN: the screen, default 1024x768x24)
set -euo pipefail
command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is not installed"; exit 1; }
place=$(mktemp -d)
xvfb=""
finish()
{
    if [[ -n "$xvfb" ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$place"
}
trap finish EXIT
trap 'exit 143' TERM INT

# The server writes its display number to the file once it takes connections.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${KORVANEL_XVFB_SCREEN:-1024x768x24}" \
    3>"$place/display" 2>"$place/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
    grep -q '^[0-9][0-9]*$' "$place/display" 2>/dev/null && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$place/display" 2>/dev/null; then
    echo "FAIL: Xvfb did not start:"
    cat "$place/xvfb.log"
    exit 1
fi
export DISPLAY=":$(cat "$place/display")"
unset XAUTHORITY
status=0
"$@" || status=$?
if [[ $status -ne 0 ]] && ! kill -0 "$xvfb" 2>/dev/null; then
    echo "the X server ended during the run; it said:"
    cat "$place/xvfb.log"
fi
exit $status

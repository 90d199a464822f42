#!/usr/bin/env bash
# Runs a command as on a desktop where a screen reader listens: under Xvfb, with a session bus
# and an accessibility bus (AT-SPI) of its own, so that nothing of a desktop it may be started
# from is touched. Qt programs started by the command join the accessibility bus.
set -euo pipefail
if [[ -z "${DISPLAY:-}" ]]; then
    exec bash "$(dirname "${BASH_SOURCE[0]}")/../../../tools/with-xvfb.sh" bash "$0" "$@"
fi
if [[ "${KORVANEL_ATSPI_BUS:-}" != private ]]; then
    export KORVANEL_ATSPI_BUS=private
    unset AT_SPI_BUS_ADDRESS
    # The buses' notices of the services they start are no news.
    exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon' >&2)
fi
# Qt joins an accessibility bus that is there but does not start one: asking for its address
# starts it, and the answer comes once it is up.
if ! timeout 30 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null; then
    echo "FAIL: the accessibility bus did not start"
    exit 1
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"

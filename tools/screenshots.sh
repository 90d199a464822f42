#!/usr/bin/env bash
# Starts Korvanel under Xvfb and saves screenshots of the main window in its three languages, of
# the name list's context menu in each, and of the About window:
# docs/screenshot-{english,albanian,french,about}.png, docs/screenshot-menu-{english,albanian,french}.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-${KORVANEL_BUILD_DIR:-$root/build}/src/app/korvanel}
out=$root/docs
mkdir -p "$out"

if [[ -z "${DISPLAY:-}" ]]; then
    exec bash "$root/tools/with-xvfb.sh" "$0" "$program"
fi
for tool in xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install xdotool imagemagick" >&2; exit 1; }
done

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

window=""
for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name '^Korvanel$' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    sleep 0.2
done
[[ -n "$window" ]] || { echo "the Korvanel window did not appear" >&2; exit 1; }
sleep 0.5

shoot() { import -window "$window" "$out/screenshot-$1.png"; echo "saved docs/screenshot-$1.png"; }
# The list's context menu, opened with the keyboard on the first name: a popup is a window of its
# own, so the screen is taken where the main window is.
menu() {
    click 440 60
    xdotool key Menu
    sleep 0.7
    # The window and the menu, which may reach past its right edge.
    local popup right
    popup=$(xdotool search --onlyvisible --classname '^korvanel$' | grep -v "^$window\$" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$popup")"
    right=$((X + WIDTH + 8))
    eval "$(xdotool getwindowgeometry --shell "$window")"
    right=$((right > X + WIDTH ? right : X + WIDTH))
    import -window root -crop "$((right - X))x${HEIGHT}+${X}+${Y}" +repage "$out/screenshot-menu-$1.png"
    echo "saved docs/screenshot-menu-$1.png"
    xdotool key Escape
    sleep 0.3
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
# The Language menu is the second title of the menu bar; its items are, in order, Albanian,
# English and French.
language() {
    click 144 8
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    sleep 0.5
}

# Names in the list: like English names, from the Style menu (the third title), then Create.
click 184 8
for _ in 1 2 3; do xdotool key Down; done
xdotool key Return
sleep 0.3
click 190 500
sleep 1
shoot english
language 1
shoot albanian
language 3
shoot french
menu french
language 1
menu albanian
language 2
menu english
click 228 8 # About
about=$(xdotool search --onlyvisible --name '^Korvanel$' | grep -v "^$window\$" | head -n 1)
import -window "$about" "$out/screenshot-about.png"
echo "saved docs/screenshot-about.png"

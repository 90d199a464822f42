#!/usr/bin/env bash
# Starts Korvanel under Xvfb and saves screenshots of the main window in its three languages, of
# the name list's context menu and of the Style menu in each, and of the About window:
# docs/screenshot-{english,albanian,french,about}.png, docs/screenshot-menu-{english,albanian,french}.png,
# docs/screenshot-styles-{english,albanian,french}.png.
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
# The main window with the popup menu open over it, which may reach past its right or bottom edge:
# a popup is a window of its own, so the screen is taken where both are.
shoot_popup() {
    local popup right bottom
    popup=$(xdotool search --onlyvisible --classname '^korvanel$' | grep -v "^$window\$" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$popup")"
    right=$((X + WIDTH + 8))
    bottom=$((Y + HEIGHT + 8))
    eval "$(xdotool getwindowgeometry --shell "$window")"
    right=$((right > X + WIDTH ? right : X + WIDTH))
    bottom=$((bottom > Y + HEIGHT ? bottom : Y + HEIGHT))
    import -window root -crop "$((right - X))x$((bottom - Y))+${X}+${Y}" +repage "$out/screenshot-$1.png"
    echo "saved docs/screenshot-$1.png"
}
# The list's context menu, opened with the keyboard on the first name.
menu() {
    click 440 60
    xdotool key Menu
    sleep 0.7
    shoot_popup "menu-$1"
    xdotool key Escape
    sleep 0.3
}
# The Style menu, the third title of the menu bar: its place moves with the captions before it, so
# it is reached from the Language menu, whose place is the same in every language.
styles() {
    click 144 8
    xdotool key Right
    sleep 0.7
    shoot_popup "styles-$1"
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

# Names in the list: like English names, from the Style menu (the third title), then Create. The
# menu begins with Letters at Random, then the built-in styles sorted by their English captions:
# Like English Names is as far down as its caption's place among them.
english=$(grep -o '"Like [A-Za-z]* Names"' "$root/src/texts/InterfaceTexts.def" | LC_ALL=C sort |
    grep -n '"Like English Names"' | cut -d: -f1)
click 184 8
for _ in $(seq $((english + 1))); do xdotool key Down; done
xdotool key Return
sleep 0.3
click 190 500
sleep 1
shoot english
styles english
language 1
shoot albanian
styles albanian
language 3
shoot french
styles french
menu french
language 1
menu albanian
language 2
menu english
click 228 8 # About
about=$(xdotool search --onlyvisible --name '^Korvanel$' | grep -v "^$window\$" | head -n 1)
import -window "$about" "$out/screenshot-about.png"
echo "saved docs/screenshot-about.png"

#!/usr/bin/env bash
# Checks Korvanel as an installable desktop application, after a normal build:
# validates the desktop entry and the AppStream metainfo, makes the Debian package, unpacks it
# into a scratch root, checks its contents and starts the unpacked program on a virtual display.
# Usage: tools/check-package.sh [build folder]   (default: build/ in the repository)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
app_id=org.korvanel.Korvanel
desktop=$root/packaging/$app_id.desktop

ok() { echo "OK   $*"; }
fail() { echo "FAIL $*" >&2; exit 1; }

for tool in desktop-file-validate appstreamcli cpack dpkg-deb dpkg-shlibdeps file Xvfb xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run tools/deps.sh"
done
[[ -f $build/CMakeCache.txt ]] || fail "$build is not a configured build folder"
build=$(cd "$build" && pwd)
metainfo=$build/packaging/$app_id.metainfo.xml

# desktop-file-validate exits 0 on warnings; a warning is still a defect here, a hint is not.
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
if grep -qE ': (error|warning):' <<<"$report"; then fail "desktop-file-validate: $report"; fi
[[ -z $report ]] || echo "$report"
ok "desktop entry is valid"

report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli: $report"
ok "AppStream metainfo is valid"

# A fresh folder, so that an older package cannot be mistaken for this one.
package_dir=$build/package
rm -rf "$package_dir"
log=$(cd "$build" && cpack -G DEB -B "$package_dir" 2>&1) || fail "cpack: $log"
debs=("$package_dir"/korvanel_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single korvanel_*.deb in $package_dir: $log"
deb=${debs[0]}
ok "package $(basename "$deb")"

# dpkg-shlibdeps must have found the runtime libraries; without it the package would install and not run.
depends=$(dpkg-deb --field "$deb" Depends)
names=" $(sed -E 's/ *\([^)]*\)//g; s/,/ /g; s/\|/ /g' <<<"$depends") "
for needed in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6texttospeech6 qt6-speech-speechd-plugin \
    speech-dispatcher speech-dispatcher-espeak-ng; do
    [[ $names == *" $needed "* ]] || fail "Depends lacks $needed: $depends"
done
ok "Depends: $depends"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb --extract "$deb" "$scratch"
expected=(
    usr/bin/korvanel
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    usr/share/icons/hicolor/scalable/apps/korvanel.svg
)
for size in 16 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/korvanel.png")
done
for path in "${expected[@]}"; do
    [[ -s $scratch/$path ]] || fail "the package lacks /$path"
done
[[ -x $scratch/usr/bin/korvanel ]] || fail "/usr/bin/korvanel is not executable"
ok "package holds the program, desktop entry, metainfo and ${#expected[@]} files in all"

# The unpacked program has no path into the build folder, so this proves the system's libraries suffice.
missing=$(ldd "$scratch/usr/bin/korvanel" | grep 'not found' || true)
[[ -z $missing ]] || fail "unresolved libraries: $missing"

# Run on a virtual X display: the window must become visible within 10 s, then SIGTERM ends the program.
# Exit 0 (the program handles the signal) and 143 (the default action) both count as a clean end.
smoke=$(cat <<'SMOKE'
program=$1 output=$2
"$program" >"$output" 2>&1 &
pid=$!
shown=""
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" && status=0 || status=$?; echo "the program ended by itself, status $status"; exit 1; }
    for id in $(xwininfo -root -tree | awk '/ "Korvanel[" ]/ { print $1 }'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then shown=$id; break 2; fi
    done
    sleep 0.2
done
[[ -n $shown ]] || { kill -KILL "$pid"; echo "no visible window titled Korvanel within 10 s"; exit 1; }
kill -TERM "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; echo "the program did not end within 5 s of SIGTERM"; exit 1; fi
wait "$pid" && status=0 || status=$?
[[ $status -eq 0 || $status -eq 143 ]] || { echo "the program ended with status $status"; exit 1; }
echo "window $shown shown, program ended with status $status"
SMOKE
)
result=$(QT_QPA_PLATFORM=xcb KORVANEL_XVFB_SCREEN=1280x1024x24 bash "$root/tools/with-xvfb.sh" \
    bash -c "$smoke" smoke "$scratch/usr/bin/korvanel" "$scratch/program-output.txt" 2>&1) || {
    echo "$result" >&2
    sed 's/^/  program: /' "$scratch/program-output.txt" >&2 || true
    fail "smoke start of the packaged program"
}
ok "smoke start: $result"

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korvanel need, when missing.
# Quiet when everything is already there.
set -euo pipefail

packages=(
    cmake g++ make pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils imagemagick xdotool python3
    at-spi2-core python3-pyatspi dbus-bin dbus-daemon
    fonts-liberation2 fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev file
    clang libclang-rt-14-dev clang-format
    qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin
    speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    pulseaudio pulseaudio-utils sox
    emscripten node-acorn chromium
)
# The web page's tests run on node with npm packages; the machine's own node will do.
command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root: run this as root or install sudo." >&2; exit 1; }
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

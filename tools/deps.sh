#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korvanel need, when missing,
# and makes the Turkish locale the letter tests run under (a capital I that is not i there).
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
    locales
)
# The web page's tests run on node with npm packages; the machine's own node will do.
command -v npm >/dev/null || packages+=(nodejs npm)
turkish=tr_TR.UTF-8

has_turkish() { locale -a 2>/dev/null | grep -qix 'tr_TR\.utf-\?8'; }

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && has_turkish && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]:-the $turkish locale} needs root: run this as root or install sudo." >&2; exit 1; }
    sudo="sudo"
fi
if [[ ${#missing[@]} -ne 0 ]]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! has_turkish; then
    echo "Making the $turkish locale"
    # Its line in /etc/locale.gen, commented out there by default, is turned on or added once.
    if grep -q "^# *$turkish UTF-8" /etc/locale.gen 2>/dev/null; then
        $sudo sed -i "s/^# *$turkish UTF-8/$turkish UTF-8/" /etc/locale.gen
    elif ! grep -q "^$turkish UTF-8" /etc/locale.gen 2>/dev/null; then
        echo "$turkish UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
fi

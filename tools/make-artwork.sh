#!/usr/bin/env bash
# Writes Korvanel's icon (SVG) and renders every PNG the program and its package use from it:
#   packaging/icons/korvanel.svg                      scalable icon
#   packaging/icons/hicolor/<n>x<n>/apps/korvanel.png  16 32 48 64 128 256
#   src/app/images/artwork.png                        256 x 256, About window
#   src/app/images/banner.png                         332 x 117, main window
# The drawings live here, as SVG text, so that the pictures can be remade and changed in one place.
# Needs rsvg-convert (librsvg2-bin) to render and identify (imagemagick) to check the results.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

for tool in rsvg-convert identify; do
    command -v "$tool" >/dev/null || { echo "make-artwork: $tool is missing (Debian: librsvg2-bin, imagemagick)" >&2; exit 1; }
done

icons=$root/packaging/icons
images=$root/src/app/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$icons" "$images"

# Palette: deep teal ground, cream letter, amber and cream tiles for the vowel and consonant slots.
# The K is drawn with strokes, not a font, so the scalable icon looks the same on every system.
cat >"$icons/korvanel.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Korvanel</title>
  <defs>
    <linearGradient id="ground" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1f8a8f"/>
      <stop offset="1" stop-color="#12505e"/>
    </linearGradient>
  </defs>
  <rect x="16" y="16" width="224" height="224" rx="46" fill="url(#ground)"/>
  <rect x="17.5" y="17.5" width="221" height="221" rx="44.5" fill="none" stroke="#ffffff" stroke-opacity="0.18" stroke-width="3"/>
  <!-- the letter: a soft shadow, then the stem and the two arms -->
  <g fill="none" stroke-width="30" stroke-linecap="round" stroke-linejoin="round">
    <g stroke="#0b3640" stroke-opacity="0.45" transform="translate(4 6)">
      <path d="M82 56 V160"/>
      <path d="M168 56 L100 112 L172 160"/>
    </g>
    <g stroke="#fdf6e3">
      <path d="M82 56 V160"/>
      <path d="M168 56 L100 112 L172 160"/>
    </g>
  </g>
  <!-- the name's slots: vowel, consonant, vowel, empty -->
  <g>
    <rect x="54" y="186" width="32" height="32" rx="7" fill="#f2b134"/>
    <circle cx="70" cy="202" r="5.5" fill="#12505e"/>
    <rect x="94" y="186" width="32" height="32" rx="7" fill="#fdf6e3"/>
    <rect x="104" y="199" width="12" height="6" rx="2" fill="#12505e"/>
    <rect x="134" y="186" width="32" height="32" rx="7" fill="#f2b134"/>
    <circle cx="150" cy="202" r="5.5" fill="#12505e"/>
    <rect x="175.5" y="187.5" width="29" height="29" rx="6" fill="none" stroke="#fdf6e3" stroke-opacity="0.7" stroke-width="3" stroke-dasharray="6 4"/>
  </g>
</svg>
SVG

# The banner's two right-most columns are hidden by the window, so the drawing stops well before them.
cat >"$work/banner.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="332" height="117" viewBox="0 0 332 117">
  <defs>
    <linearGradient id="ground" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#1f8a8f"/>
      <stop offset="1" stop-color="#12505e"/>
    </linearGradient>
  </defs>
  <rect x="3" y="3" width="320" height="111" rx="20" fill="url(#ground)"/>
  <rect x="4.5" y="4.5" width="317" height="108" rx="18.5" fill="none" stroke="#ffffff" stroke-opacity="0.18" stroke-width="3"/>
  <text x="163" y="66" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="46"
        fill="#0b3640" fill-opacity="0.45" transform="translate(2 3)">Korvanel</text>
  <text x="163" y="66" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="46"
        fill="#fdf6e3">Korvanel</text>
  <!-- ornament: a row of slots like the icon's, flanked by two fine rules -->
  <g>
    <rect x="69" y="88" width="52" height="2" rx="1" fill="#fdf6e3" fill-opacity="0.55"/>
    <rect x="205" y="88" width="52" height="2" rx="1" fill="#fdf6e3" fill-opacity="0.55"/>
    <rect x="129" y="82" width="14" height="14" rx="3" fill="#f2b134"/>
    <rect x="147" y="82" width="14" height="14" rx="3" fill="#fdf6e3"/>
    <rect x="165" y="82" width="14" height="14" rx="3" fill="#f2b134"/>
    <rect x="183.75" y="82.75" width="12.5" height="12.5" rx="2.5" fill="none" stroke="#fdf6e3" stroke-opacity="0.7" stroke-width="1.5" stroke-dasharray="3 2"/>
  </g>
</svg>
SVG

render() {  # svg width height png
    rsvg-convert --format=png --width="$2" --height="$3" --output="$4" "$1"
}

for size in 16 32 48 64 128 256; do
    mkdir -p "$icons/hicolor/${size}x${size}/apps"
    render "$icons/korvanel.svg" "$size" "$size" "$icons/hicolor/${size}x${size}/apps/korvanel.png"
done
render "$icons/korvanel.svg" 256 256 "$images/artwork.png"
render "$work/banner.svg" 332 117 "$images/banner.png"

# Every picture must have its exact size and an alpha channel; the window relies on both.
check() {  # png width height
    local found
    found=$(identify -format '%w %h %A' "$1")
    [[ "$found" == "$2 $3 "[Bb]lend || "$found" == "$2 $3 True" ]] || { echo "make-artwork: $1 is '$found', wanted $2 x $3 with alpha" >&2; exit 1; }
}
for size in 16 32 48 64 128 256; do
    check "$icons/hicolor/${size}x${size}/apps/korvanel.png" "$size" "$size"
done
check "$images/artwork.png" 256 256
check "$images/banner.png" 332 117
echo "make-artwork: OK"

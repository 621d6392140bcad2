#!/usr/bin/env bash
# Makes the UI icons under content/icons/ from the shared art packs, offline: the Kenney PNGs are
# copied as they are, the game-icons.net SVGs are rasterised white (the UI tints them) with
# rsvg-convert (librsvg2-bin), and the game's own SVGs in tools/icons/ likewise. Each pack's
# licence goes beside its files. Run it again after changing the lists below; the PNGs are
# committed, so the game itself never reads an SVG.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
assets="${PT_ASSETS:-$root/../../shared/assets}"
[[ -d "$assets" ]] || assets=/work/shared/assets
out="$root/content/icons"
size=128
command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert is missing (tools/install-deps.sh installs librsvg2-bin)" >&2; exit 1; }

kenney=(pause gear cross)
gameicons=(coins paw paw-print tropical-fish water-drop rat chicken)
own=(music music-off back)

mkdir -p "$out/kenney-game-icons" "$out/game-icons-ccby3" "$out/pawtrail"
for name in "${kenney[@]}"; do
  install -m 644 "$assets/kenney-game-icons/$name.png" "$out/kenney-game-icons/$name.png"
done
install -m 644 "$assets/kenney-game-icons/LICENSE.txt" "$out/kenney-game-icons/LICENSE.txt"

raster() {  # svg file, png file: white on clear, size x size
  sed 's/currentColor/#ffffff/g' "$1" | rsvg-convert -w "$size" -h "$size" -f png -o "$2"
}
for name in "${gameicons[@]}"; do
  raster "$assets/game-icons-ccby3/$name.svg" "$out/game-icons-ccby3/$name.png"
done
install -m 644 "$assets/game-icons-ccby3/LICENSE.txt" "$out/game-icons-ccby3/LICENSE.txt"
for name in "${own[@]}"; do
  raster "$here/icons/$name.svg" "$out/pawtrail/$name.png"
done
install -m 644 "$here/icons/README.md" "$out/pawtrail/LICENSE.txt"
# The picture of a locked level on the selector: the padlock on a dark tile, 160 pixels as the
# level pictures are.
lock_body="$(sed -e 's/.*<svg[^>]*>//' -e 's|</svg>.*||' -e 's/currentColor/#d5dae2/g' "$assets/game-icons-ccby3/padlock.svg")"
printf '%s' "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\" width=\"512\" height=\"512\">
 <rect width=\"512\" height=\"512\" fill=\"#262b33\"/><rect x=\"16\" y=\"16\" width=\"480\" height=\"480\" fill=\"#313742\"/>
 <g transform=\"translate(136 104) scale(0.47)\">$lock_body</g></svg>" | rsvg-convert -w 160 -h 160 -f png -o "$out/game-icons-ccby3/locked-level.png"
echo "make-icons: wrote $(find "$out" -name '*.png' | wc -l) icons under $out"

#!/usr/bin/env bash
# Renders every screen and every level offscreen at 1280x720 (headless --screenshot runs) into
# OUT_DIR (default build/gallery), then lays them out on one contact sheet, gallery.png, with
# ImageMagick's montage. The screens are taken where a player sees them: the main menu once its
# overlay has gone and its buttons have slid in, the settings panel and its credits opened by
# taps, the shop, the selector with levels open and locked, the loading screen half way, and each
# level after its opening.
# usage: tools/gallery.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build/test}"
out="${2:-$root/build/gallery}"
game="$build/app/pawtrail"
[[ -x "$game" ]] || { echo "gallery: no game at $game (build it first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "gallery: montage is missing (tools/install-deps.sh installs imagemagick)" >&2; exit 1; }
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

shot() {  # name, then the game's flags
  local name="$1"
  shift
  rm -rf "$data/store" && mkdir -p "$data/store"
  "$game" --screenshot "$out/$name.png" --size 1280x720 --data-dir "$data/store" "$@" >/dev/null
  echo "gallery: $name"
}
taps() {  # frame:x:y ...: a replay file that taps there
  local file="$data/taps.txt"
  { echo "pawtrail-input 1"; for t in "$@"; do IFS=: read -r f x y <<<"$t"; echo "frame $f tap $x $y"; done; echo "end 100000"; } >"$file"
  echo "$file"
}

shot 01-MainMenu --scene MainMenu --seconds 16 --set TotalMoney=1200
shot 02-Settings --scene MainMenu --seconds 14 --replay "$(taps 780:1150:55)"
shot 03-Credits --scene MainMenu --seconds 14 --replay "$(taps 780:1150:55 800:790:462)"
shot 04-Shop --scene Inapp --seconds 2 --set TotalMoney=1200 --set "SelectedObject[1]=2" --set "SelectedObject[2]=1"
shot 05-LevelSelector --scene LevelSelector --seconds 1 --set SavedLevel=6
shot 06-Loading --scene Loading --seconds 2.4
for n in $(seq 0 13); do
  shot "$(printf 'L%02d' "$n")" --scene MainScene --set "Level=$n" --set Tutorial=1 --seconds 12
done
montage "$out"/[0-9L]*.png -tile 5x -geometry 320x180+4+4 -background '#202428' "$out/gallery.png"
echo "gallery: contact sheet $out/gallery.png"

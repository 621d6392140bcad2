#!/usr/bin/env bash
# Renders the picture of each level for the level selector, from the level itself: a headless
# --screenshot of "MainScene" with --set Level=N, taken during the level's opening (the camera's
# view of the place, before any dialog), without the screen's controls (--no-ui). Writes
# content/pictures/level_N.png, which content/materials/level_N.json shows; the PNGs are committed.
# usage: tools/level-pictures.sh [BUILD_DIR] [LEVEL...]   (default build/test, every level)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build/test}"
shift || true
game="$build/app/pawtrail"
[[ -x "$game" ]] || { echo "level-pictures: no game at $game (build it first)" >&2; exit 1; }
out="$root/content/pictures"
mkdir -p "$out"
size=160x160
# The moment of each level's opening that shows it best (seconds of game time); 1.5 elsewhere.
declare -A at=([0]=8)
levels=("$@")
[[ ${#levels[@]} -gt 0 ]] || levels=(0 1 2 3 4 5 6 7 8 9 10 11 12 13)
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for n in "${levels[@]}"; do
  "$game" --screenshot "$out/level_$n.png" --scene MainScene --set "Level=$n" --set Tutorial=1 \
    --seconds "${at[$n]:-1.5}" --size "$size" --no-ui --data-dir "$data" >/dev/null
  echo "level-pictures: level $n at ${at[$n]:-1.5} s -> content/pictures/level_$n.png"
done

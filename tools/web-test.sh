#!/usr/bin/env bash
# The browser test: the browser build (build/web/app, made by ./web) in Debian's headless Chromium,
# driven by tests/web/play-in-chromium.mjs through puppeteer-core from npm (which downloads no
# browser of its own). Screenshots and figures go to build/web-test/out/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
app="$root/build/web/app"
[[ -f "$app/index.html" && -f "$app/pawtrail.wasm" ]] || { echo "web-test: no browser build in $app (run ./web --build-only)" >&2; exit 1; }
"$root/tools/install-deps.sh"  # Chromium and Node.js, as tools/packages.txt names them
work="$root/build/web-test"
mkdir -p "$work"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/tests/web/play-in-chromium.mjs" "$work/"
# The versions the lockfile names, exactly (npm ci); again only when the lockfile changed.
if [[ ! -d "$work/node_modules/puppeteer-core" ]] || ! cmp -s "$root/tests/web/package-lock.json" "$work/.installed-lock.json"; then
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp "$root/tests/web/package-lock.json" "$work/.installed-lock.json"
fi
# What the browser's navigation is held to: the desktop build's watcher in the same headless run of
# level 4 (./test has built it before it runs this).
desktop="${PT_DESKTOP_APP:-$root/build/test/app/pawtrail}"
[[ -x "$desktop" ]] || { echo "web-test: no desktop build at $desktop to compare navigation with (./test builds it; PT_DESKTOP_APP names another)" >&2; exit 1; }
mkdir -p "$work/out"
rm -rf "$work/desktop-data"
"$desktop" --headless --scene MainScene --set Level=4 --autoplay --seconds 40 --follow Levels/Level04/Watcher \
  --data-dir "$work/desktop-data" > "$work/out/watcher-desktop.txt" 2> "$work/out/watcher-desktop.log" \
  || { echo "web-test: the desktop run of level 4 failed; see $work/out/watcher-desktop.log" >&2; exit 1; }
# And what the page's autopilot is held to over every level: the store the desktop's ends with.
rm -rf "$work/desktop-data"
"$desktop" --headless --autoplay --seconds 3000 --dump-store --data-dir "$work/desktop-data" \
  > "$work/out/autoplay-desktop.txt" 2> "$work/out/autoplay-desktop.log" \
  || { echo "web-test: the desktop's autopilot run failed; see $work/out/autoplay-desktop.log" >&2; exit 1; }
start=$(date +%s)
node "$work/play-in-chromium.mjs" "$app" "$work/out" "$work/out/watcher-desktop.txt" "$work/out/autoplay-desktop.txt"
echo "web-test: passed in $(( $(date +%s) - start )) s; screenshots in $work/out"

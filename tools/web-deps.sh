#!/usr/bin/env bash
# The browser build's own tools and library sources: emscripten and a native compiler from Debian's
# packages (tools/packages.txt names them), Bullet's and SQLite's source from Debian's source
# packages (a deb-src entry is added for apt-get source when there is none), unpacked into
# build/web-deps/, and the page's JavaScript libraries from npm as app/web/package-lock.json names
# them. Quiet when all is there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build/web-deps"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

"$root/tools/install-deps.sh"

mkdir -p "$deps"
need_source=()
[[ -f "$deps/bullet3-3.24/src/btLinearMathAll.cpp" ]] || need_source+=(bullet)
[[ -f "$deps/sqlite-amalgamation/sqlite3.c" ]] || need_source+=(sqlite3)
if [[ ${#need_source[@]} -gt 0 ]]; then
  if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Adding Debian's source archive to apt (for apt-get source)"
    $sudo tee /etc/apt/sources.list.d/pawtrail-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    $sudo apt-get update -q
  fi
  (cd "$deps" && apt-get source -q --download-only "${need_source[@]}")
fi
if [[ ! -f "$deps/bullet3-3.24/src/btLinearMathAll.cpp" ]]; then
  tar -C "$deps" -xf "$deps"/bullet_3.24+dfsg.orig.tar.xz
fi
if [[ ! -f "$deps/sqlite-amalgamation/sqlite3.c" ]]; then
  # The amalgamation is made by SQLite's own build (it needs tclsh) from Debian's source tree.
  # Globs, not ls: under pipefail a folder not unpacked yet (a clean clone) must not end the script.
  shopt -s nullglob
  trees=("$deps"/sqlite3-3.*/)
  if [[ ${#trees[@]} -eq 0 ]]; then
    archives=("$deps"/sqlite3_*.orig.tar.xz)
    [[ ${#archives[@]} -gt 0 ]] || { echo "web: SQLite's source archive is missing from $deps" >&2; exit 1; }
    tar -C "$deps" -xf "${archives[0]}"
    trees=("$deps"/sqlite3-3.*/)
    [[ ${#trees[@]} -gt 0 ]] || { echo "web: ${archives[0]} held no sqlite3-3.* folder" >&2; exit 1; }
  fi
  shopt -u nullglob
  src="${trees[0]}"
  mkdir -p "$deps/sqlite-build" "$deps/sqlite-amalgamation"
  (cd "$deps/sqlite-build" && "$src/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) \
    || { echo "web: making SQLite's amalgamation failed; see $deps/sqlite-build/*.log" >&2; exit 1; }
  cp "$deps/sqlite-build/sqlite3.c" "$deps/sqlite-build/sqlite3.h" "$deps/sqlite-amalgamation/"
fi

# The page's JavaScript libraries (Recast and Detour for navigation), exactly as locked; again only
# when the lockfile changed.
npm_dir="$deps/npm"
mkdir -p "$npm_dir"
if [[ ! -d "$npm_dir/node_modules/@recast-navigation/core" ]] || ! cmp -s "$root/app/web/package-lock.json" "$npm_dir/.installed-lock.json"; then
  cp "$root/app/web/package.json" "$root/app/web/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$root/app/web/package-lock.json" "$npm_dir/.installed-lock.json"
fi

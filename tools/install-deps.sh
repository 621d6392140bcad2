#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing, or, as
# `install-deps.sh --for WHAT PKG...`, the packages a script found missing for WHAT (the browser
# build, the browser test). Quiet when nothing is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
what=""
if [[ "${1:-}" == "--for" ]]; then
  what=" for $2"
  shift 2
  missing=("$@")
else
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$here/packages.txt"
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing Debian packages$what: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: apt-get install ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

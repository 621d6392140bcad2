#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing (the desktop build's, the
# tests', the browser build's and the browser test's), and Debian's npm when there is no npm (the
# machine's Node.js may bring its own, whose package then conflicts with Debian's npm). Quiet when
# nothing is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done < "$here/packages.txt"
[[ ${#missing[@]} -eq 0 ]] && command -v npm >/dev/null && exit 0
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Please install as root: apt-get install ${missing[*]} (and npm if there is none)" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing Debian packages: ${missing[*]}"
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Asked for only now: the nodejs just installed may have brought npm with it.
if ! command -v npm >/dev/null; then
  echo "Installing Debian's npm"
  $sudo apt-get install -y -q --no-install-recommends npm
fi

#!/usr/bin/env bash
# Installs whatever the project needs and the machine lacks; does nothing when all is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stamp="$root/build/.deps-ok"
list="$root/scripts/packages.txt"
if [[ -f "$stamp" && "$stamp" -nt "$list" ]]; then
  exit 0
fi
mapfile -t wanted < <(grep -v '^#' "$list" | sed '/^$/d')
missing=()
if command -v dpkg-query >/dev/null; then
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
else
  echo "This system has no apt. Install the equivalents of these Debian packages, then run again:" >&2
  printf '  %s\n' "${wanted[@]}" >&2
  exit 1
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
# Icons come from the npm registry, pinned by the lock file, never committed.
if [[ ! -d "$root/content/vendor/node_modules/@iconify-json/game-icons" ]]; then
  (cd "$root/content/vendor" && npm ci --no-audit --no-fund --silent) >&2
fi
mkdir -p "$root/build"
touch "$stamp"

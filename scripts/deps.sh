#!/usr/bin/env bash
# Installs whatever the project needs and the machine lacks: the Debian packages in scripts/packages.txt and the
# icon set from content/vendor/package-lock.json. A stamp remembers success until either list changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/scripts/packages.txt"
lock="$root/content/vendor/package-lock.json"
stamp="$root/build/.deps-ok"
mkdir -p "$root/build"

# ./play and ./test may start together; one installs, the other waits.
if command -v flock >/dev/null; then
  exec 9>"$root/build/.deps-lock"
  flock 9
fi
if [[ -f "$stamp" && "$stamp" -nt "$list" && "$stamp" -nt "$lock" ]]; then
  exit 0
fi

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$list")
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "This system has no apt. The build needs the equivalents of these Debian packages:" >&2
  printf '  %s\n' "${wanted[@]}" >&2
  echo "Continuing; the configure step names anything still missing." >&2
else
  missing=()
  for p in "${wanted[@]}"; do
    # A tool installed some other way (npm bundled with another Node.js package) counts as present.
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || command -v "$p" >/dev/null ||
      missing+=("$p")
  done
  if ((${#missing[@]})); then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
      if ! command -v sudo >/dev/null; then
        echo "Missing packages, and no sudo to install them. As root, run:" >&2
        echo "  apt-get install ${missing[*]}" >&2
        exit 1
      fi
      sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
fi

# Icons come from the npm registry, pinned by the lock file, never committed.
if [[ ! -d "$root/content/vendor/node_modules/@iconify-json/game-icons" || "$lock" -nt "$stamp" ]]; then
  if ! command -v npm >/dev/null; then
    echo "npm is missing: install Node.js and npm, then run again (the icons come from npm)." >&2
    exit 1
  fi
  (cd "$root/content/vendor" && npm ci --no-audit --no-fund --silent) >&2
fi
touch "$stamp"

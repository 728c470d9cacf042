#!/usr/bin/env bash
# Resident memory of the game on home and after a walk through every screen and a played scrim:
#   bench/resident/measure.sh [BUILD_DIR]
# Runs the game headless on a fresh data folder and prints the resident set at each mark and the peak.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolva-resident.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cd "$work"
"$build/tolva" --headless --content "$here/../../content" --data-dir "$work/data" --script "$here/tour.script" \
  >/dev/null 2>"$work/log" &
runner=$!
pid=$runner
status() { grep "^$1:" "/proc/$pid/status" 2>/dev/null | awk '{printf "%.0f MB", $2 / 1024}'; }
seen=()
while kill -0 "$runner" 2>/dev/null; do
  for mark in home after; do
    if [[ -e mark_$mark.png && ! " ${seen[*]} " =~ " $mark " ]]; then
      seen+=("$mark")
      echo "$mark: $(status VmRSS)"
    fi
  done
  v=$(status VmHWM) && [[ -n $v ]] && peak=$v
  sleep 0.05
done
wait "$runner" || { echo "the walk failed:" >&2; grep -E "^\[(error|exception)\]" "$work/log" | tail -5 >&2; exit 1; }
echo "peak: ${peak:-unknown}"

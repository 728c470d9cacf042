#!/usr/bin/env bash
# Resident memory of the game on home and after a walk through every screen and a played scrim:
#   bench/resident/measure.sh [BUILD_DIR] [--window]
# Headless by default; --window runs it in a window on a virtual display with the software renderer, on a
# real-time clock (about three minutes). Prints the resident set at each mark and the peak.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
window=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolva-resident.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cd "$work"
if [[ $window == --window ]]; then
  SDL_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$build/tolva" --content "$here/../../content" --data-dir "$work/data" --script "$here/tour.script" >/dev/null 2>"$work/log" &
else
  "$build/tolva" --headless --content "$here/../../content" --data-dir "$work/data" --script "$here/tour.script" >/dev/null 2>"$work/log" &
fi
runner=$!
# The game: the runner itself, or under the virtual display's wrapper a descendant of it.
game() {
  local p=$1 c
  [[ $(cat "/proc/$p/comm" 2>/dev/null) == tolva ]] && { echo "$p"; return; }
  for c in $(pgrep -P "$p" 2>/dev/null); do game "$c"; done
}
pid=
status() { grep "^$1:" "/proc/$pid/status" 2>/dev/null | awk '{printf "%.0f MB", $2 / 1024}'; }
seen=()
while kill -0 "$runner" 2>/dev/null; do
  [[ -z $pid ]] && pid=$(game "$runner" | head -1 || true)
  for mark in home after; do
    if [[ -e mark_$mark.png && ! " ${seen[*]} " =~ " $mark " ]]; then
      seen+=("$mark")
      echo "$mark: $(status VmRSS)"
    fi
  done
  [[ -n $pid ]] && v=$(status VmHWM) && [[ -n $v ]] && peak=$v
  sleep 0.05
done
wait "$runner" || { echo "the walk failed:" >&2; grep -E "^\[(error|exception)\]" "$work/log" | tail -5 >&2; exit 1; }
echo "peak: ${peak:-unknown}"

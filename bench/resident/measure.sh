#!/usr/bin/env bash
# Resident memory of the game on home and after a walk through every screen, a played scrim and every screen again:
#   bench/resident/measure.sh [BUILD_DIR] [--window]
# Runs the game on a fresh data folder, headless or with --window in a window on a virtual display with the
# software renderer (the script runs on its own clock either way), and prints the resident set at each mark, the
# share of it that is anonymous memory (heap, textures, fonts), the peak, how far home after the walk lies from
# home before it, and the allocator's heap at the marks and between them (after every screen, during the match,
# after it): the bytes in use and those free in pieces between them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
window=${2:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolva-resident.XXXXXX")
display=
cleanup() {
  [[ -n $display ]] && kill "$display" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/data"
cd "$work"
mode=(--headless)
if [[ $window == --window ]]; then
  Xvfb -displayfd 3 -screen 0 1080x1920x24 3>"$work/display" 2>/dev/null &
  display=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
  [[ -s $work/display ]] || { echo "the virtual display did not start" >&2; exit 1; }
  export DISPLAY=:$(head -1 "$work/display") SDL_RENDER_DRIVER=software
  mode=()
fi
"$build/tolva" "${mode[@]}" --content "$here/../../content" --data-dir "$work/data" --script "$here/tour.script" \
  >"$work/out" 2>"$work/log" &
pid=$!
status() { grep "^$1:" "/proc/$pid/status" 2>/dev/null | awk '{printf "%.0f MB", $2 / 1024}'; }
anonymous() { awk '/^Anonymous:/ {printf "%.0f MB", $2 / 1024}' "/proc/$pid/smaps_rollup" 2>/dev/null; }
seen=()
declare -A kb
while kill -0 "$pid" 2>/dev/null; do
  for mark in home after; do
    if [[ -e mark_$mark.png && ! " ${seen[*]} " =~ " $mark " ]]; then
      seen+=("$mark")
      kb[$mark]=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
      echo "$mark: $(awk -v k="${kb[$mark]}" 'BEGIN {printf "%.0f MB", k / 1024}') (anonymous $(anonymous))"
    fi
  done
  v=$(status VmHWM) && [[ -n $v ]] && peak=$v
  sleep 0.05
done
wait "$pid" || { echo "the walk failed:" >&2; grep -E "^\[(error|exception)\]" "$work/log" | tail -5 >&2; exit 1; }
echo "peak: ${peak:-unknown}"
if [[ -n ${kb[home]:-} && -n ${kb[after]:-} ]]; then
  awk -v h="${kb[home]}" -v a="${kb[after]}" 'BEGIN {printf "back home: %+.1f %% of home\n", (a - h) * 100 / h}'
fi
marks=(home "home after every screen" "the match under way" "home after the match" "home after the walk")
i=0
while read -r line; do
  [[ $line == '{"heap":'* ]] || continue
  echo "$line" | awk -v mark="${marks[i]:-mark $i}" -F'[:,}]' '{
    printf "heap at %s: %.1f MB, %.1f MB in use, %.1f MB free; %.1f MB mapped apart\n", mark, $2 / 1048576,
      $4 / 1048576, $6 / 1048576, $8 / 1048576 }'
  i=$((i + 1))
done <"$work/out"

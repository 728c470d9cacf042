#!/usr/bin/env bash
# The counts that say the base does each thing one way, one a line with its label (the aim is 0 for each, 1 for
# the places a game-state part is named; the views of several inputs still written as classes are those that do
# more than compute over present values, and the widgets' `Setup`s that only subscribe, whose description lists
# the references in another order or whose base has a `Setup` of its own, are counted without an aim).
#
#   scripts/uniformity.sh [TREE [TOLVA]]
#
# TREE is a source tree (default: this one); TOLVA a built game (default: this tree's build/tolva), which checks
# TREE's content and counts what only loading it can tell: fields that restate a default, and links that
# auto-linking would find. `--check-content` lists each of those with file and line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$here}" && pwd)
tolva=${2:-$here/build/tolva}
if [[ ! -x $tolva ]]; then
  echo "uniformity: no game at $tolva; build it first (cmake --build build)" >&2
  exit 2
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Content with errors still has counts; the errors are --check-content's to show.
"$tolva" --check-content --report uniformity --content "$tree/content" >"$out" 2>/dev/null || true
python3 "$here/scripts/uniformity.py" "$tree" "$out"

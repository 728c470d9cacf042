#!/usr/bin/env bash
# Runs one script against the headless game on a data folder of its own: script-test.sh TOLVA SCRIPT.
set -uo pipefail
tolva=$1
script=$2
data=$(mktemp -d "${TMPDIR:-/tmp}/tolva-script.XXXXXX")
trap 'rm -rf "$data"' EXIT
cd "$data" && "$tolva" --headless --data-dir "$data" --script "$script"

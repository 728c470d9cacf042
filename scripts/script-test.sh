#!/usr/bin/env bash
# Runs one script against the headless game on a data folder of its own: script-test.sh TOLVA SCRIPT [OPTION...].
set -uo pipefail
tolva=$1
script=$2
shift 2
data=$(mktemp -d "${TMPDIR:-/tmp}/tolva-script.XXXXXX")
trap 'rm -rf "$data"' EXIT
# A first line "#! OPTIONS" passes options to the game (a scene to open in place of the start scene). A new club
# starts with the tutorial done, so that a script means what it says of its own feature; the tutorial's own scripts
# ask for it with "--tutorial".
read -r first < "$script"
own=()
[[ $first == '#!'* ]] && read -ra own <<< "${first#\#!}"
options=(--tutorial-done "${own[@]}" "$@")
# Files in a folder "server_data" beside the script go into the bundled server's data folder first (the gift codes of
# a feature's scripts).
if [[ -d $(dirname "$script")/server_data ]]; then
  mkdir -p "$data/server" && cp -R "$(dirname "$script")/server_data/." "$data/server/"
fi
cd "$data" && "$tolva" --headless --data-dir "$data" "${options[@]}" --script "$script"

#!/usr/bin/env bash
# Compiler launcher: runs ccache (the first argument) on the compile with the build folder's own paths made
# relative, so that a checkout in another folder hashes the same command and finds its compiles in the cache.
args=()
for a in "$@"; do
  [[ $a == "$PWD"/* ]] && a=${a#"$PWD"/}
  args+=("$a")
done
exec "${args[@]}"

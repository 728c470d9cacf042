#!/usr/bin/env bash
# Compiler launcher of the precompiled header. It runs the compile, then writes beside the header a checksum of
# what went into it (the command without the build's own folder, and the preprocessed text). ccache hashes that
# checksum in place of the header itself, whose contents name the folder it was built in, so that a checkout in
# another folder still finds its compiles in the cache.
set -euo pipefail
"$@"
out="" prev=""
for a in "$@"; do
  [[ $prev == -o ]] && out=$a
  prev=$a
done
[[ $out == *.pch ]] || exit 0
args=()
skip=0
for a in "$@"; do
  if ((skip)); then
    skip=$((skip - 1))
    continue
  fi
  case $a in
    -o) skip=1 ;;
    -c) args+=(-E -P) ;;
    -emit-pch) unset 'args[${#args[@]}-1]' ;;  # drops the -Xclang before it too
    *) args+=("$a") ;;
  esac
done
here=$PWD
{
  printf '%s\n' "$@" | sed -e "s|$here|.|g" -e "s|${TOLVA_SOURCE_ROOT:-$here}|.|g"
  "${args[@]}" | sed -e "s|$here|.|g"
} | sha256sum >"$out.sum"

#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ and runs each for a number of seconds, two at a time.
#   scripts/fuzz.sh [seconds] [target...]     targets: json richtext content tables (default: all)
# New inputs go to build-fuzz/corpus/<target>/ (the seeds under tests/fuzz/corpus/ are only read); crashes,
# leaks and timeouts are written to build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json richtext content tables)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-19 \
  -DCMAKE_CXX_COMPILER=clang++-19 -DTOLVA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j3 --target "${targets[@]/#/tolva-fuzz-}"

root=$PWD
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="$root/tests/fuzz/$t.dict")
  (cd "build-fuzz/findings/$t" &&
    nice "$root/build-fuzz/tolva-fuzz-$t" "${dict[@]}" -max_total_time="$seconds" -jobs=2 -workers=2 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$root/build-fuzz/corpus/$t" "$root/tests/fuzz/corpus/$t" \
      >"$root/build-fuzz/fuzz-$t.log" 2>&1) &
done
for job in $(jobs -p); do wait "$job" || status=1; done
for t in "${targets[@]}"; do
  echo "== $t: $(grep -h 'stat::number_of_executed_units' "build-fuzz/findings/$t"/fuzz-*.log 2>/dev/null |
    awk '{n += $2} END {print n + 0}') executions"
  ls "build-fuzz/findings/$t" | grep -E '^(crash|leak|timeout|oom)-' || echo "   no findings"
done
exit $status

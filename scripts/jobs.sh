# Sourced by ./play and ./test: how many compile jobs to run. JOBS overrides; otherwise one a core, at most 8,
# and no more than one for each 1.5 GB of memory (optimised C++ with debug information is hungry).
jobs() {
  if [[ -n "${JOBS:-}" ]]; then
    echo "$JOBS"
    return
  fi
  local n mem
  n=$(nproc 2>/dev/null || echo 2)
  mem=$(awk '/MemAvailable/ {print int($2 / 1500000)}' /proc/meminfo 2>/dev/null || echo "$n")
  ((mem >= 1 && mem < n)) && n=$mem
  ((n > 8)) && n=8
  echo "$n"
}

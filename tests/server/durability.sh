#!/usr/bin/env bash
# The full durability run: the server killed with SIGKILL 200 times under two clients' pings, once more with
# another program reading the live database or backing it up in each of its lives.
# Usage: tests/server/durability.sh [build-folder] [kills]
set -euo pipefail
build="${1:-build}"
TOLVA_DURABILITY_KILLS="${2:-200}" exec "$build/tolva_tests" --gtest_filter='Durability.*'

#!/bin/sh
# Instructions the client takes from exec to the end of its first frame: `quorin` with standard
# input at its end runs one frame and quits, so the count is the dynamic linker's work, the
# start-up and one frame (and the brief exit). Counted with callgrind (valgrind), or with
# `perf stat -e instructions:u` where the machine has the counter.
#
#   bench/startup_instructions.sh [BUILD_DIR] [BASELINE_INSTRUCTIONS]
#
# Prints the count, and its ratio to BASELINE_INSTRUCTIONS when one is given (for instance the
# count of an older build: 21166290 before the host library's exports were cut and libcurl,
# libzip and SQLite were loaded on first use).
set -eu
build=${1:-build}
baseline=${2:-}
program=$build/app/quorin
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }

if command -v valgrind >/dev/null 2>&1; then
  out=$(mktemp)
  trap 'rm -f "$out" "$out.cg"' EXIT
  valgrind --tool=callgrind --callgrind-out-file="$out.cg" "$program" </dev/null >/dev/null 2>"$out"
  count=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out")
  tool=callgrind
elif perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
  count=$(perf stat -x, -e instructions:u "$program" </dev/null 2>&1 >/dev/null | awk -F, '/instructions/ { print $1 }')
  tool="perf stat"
else
  echo "neither valgrind nor a perf instruction counter is available" >&2
  exit 2
fi
[ -n "$count" ] || { echo "no instruction count from $tool" >&2; exit 1; }
echo "start-up to the first frame: $count instructions ($tool)"
if [ -n "$baseline" ]; then
  awk -v c="$count" -v b="$baseline" 'BEGIN { printf "ratio start-up / baseline: %.4f  (%d / %d)\n", c / b, c, b }'
fi

#!/bin/sh
# Instructions per row of one build of all the design tables, counted with callgrind (valgrind)
# over PlanTable::ConfigData::BuildTables alone (the program's start and exit are left out).
#
#   bench/table_build_instructions.sh [BUILD_DIR]
set -eu
build=${1:-build}
program=$build/bench/config/bench_config_once
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out" "$out.cg"' EXIT
rows=$(valgrind --tool=callgrind --callgrind-out-file="$out.cg" \
         --toggle-collect='PlanTable::ConfigData::BuildTables(PlanTable::TableMap&)' \
         "$program" 2>"$out" | sed -n 's/.*rows \([0-9]*\).*/\1/p')
count=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out")
[ -n "$rows" ] && [ -n "$count" ] || { echo "no count" >&2; cat "$out" >&2; exit 1; }
awk -v c="$count" -v r="$rows" 'BEGIN { printf "table build: %d instructions for %d rows, %.0f instructions per row\n", c, r, c / r }'

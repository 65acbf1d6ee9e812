#!/bin/sh
# Instructions of one item-change push through the real handlers with the battle page made
# (bench_item_push): callgrind counts the instructions spent inside the dispatch of received
# messages (TcpNet::Dispatch: the body read, the push handler, the bag, the potion bar) in two
# runs of different lengths. Their difference over the difference in pushes is the cost of one
# push, without the start-up and the first pushes' one-time work.
#
#   bench/item_push_instructions.sh [BUILD_DIR] [SLOTS]
#
# SLOTS (0 to 4, default 0) potion slots of the bar hold a potion. Prints the count a push and
# its ratio to the budget of 5,000 instructions a push.
set -eu
build=${1:-build}
slots=${2:-0}
program=$build/bench/battle/bench_item_push
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed" >&2; exit 2; }
out=$(mktemp)
trap 'rm -f "$out" "$out".cg' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$out.cg" --toggle-collect='TcpNet::Dispatch*' \
    "$program" "$1" "$slots" >/dev/null 2>"$out" || { cat "$out" >&2; exit 1; }
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out"
}
short=100
long=300
a=$(count $short)
b=$(count $long)
[ -n "$a" ] && [ -n "$b" ] || { echo "no count" >&2; exit 1; }
awk -v a="$a" -v b="$b" -v n=$((long - short)) -v s="$slots" 'BEGIN {
  per = (b - a) / n
  printf "item-change push, %d potion slots set: %.0f instructions a push (callgrind, %d pushes)\n", s, per, n
  printf "ratio item-change push / 5000-instruction budget: %.4f\n", per / 5000
}'

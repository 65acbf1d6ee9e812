#!/bin/sh
# Instructions the client takes from exec to the end of its first frame, counted with callgrind
# (valgrind): the dynamic linker's work, the start-up, and the first two frames of the first
# scene, the second being the one in which the start-up loader begins (it reads the built-in
# "UpdateManifest.txt" there). Each run gets a fresh data folder and an update server address
# that nothing answers, and a commands file that keeps the client running past that frame, so
# that every run is counted to the same point; a run that does not reach it (the frames counted
# by the dumps before each frame, the loader's first step seen in the second frame) fails the
# script.
#
#   bench/startup_instructions.sh [BUILD_DIR] [BASELINE_INSTRUCTIONS] [RUNS]
#
# Prints the count of each run and the largest as the figure, with its ratio to
# BASELINE_INSTRUCTIONS (default 7000000, the start-up budget; 23900000 was the count when the
# built-in manifest was read through the HTTP client, which started libcurl and its TLS library).
# Exit code 1 when a run cannot be counted to the point, 2 when nothing can be run.
set -eu
build=${1:-build}
baseline=${2:-7000000}
runs=${3:-1}
program=$build/app/quorin
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Alive until the update screen is up, many frames after the counted ones.
printf 'wait ScriptLoader/hotupdate 300\n' >"$work/commands"

# The instructions of one run up to the start of its third frame, or nothing.
count_one() {
  run=$1
  data="$work/data-$run"
  mkdir -p "$data"
  printf '{"dataFolder": "%s", "updateServerBase": "http://127.0.0.1:1/download/quorin"}\n' "$data" >"$work/settings.json"
  rm -f "$work"/cg.out*
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --compress-strings=no --compress-pos=no \
    --dump-before='engine::Engine::RunFrame()' \
    "$program" --settings "$work/settings.json" --commands "$work/commands" </dev/null >/dev/null 2>"$work/valgrind.log" ||
    { echo "run $run: the client failed under valgrind (see below)" >&2; tail -n 20 "$work/valgrind.log" >&2; return 1; }
  # Dump 1 holds the start-up up to the first frame, dumps 2 and 3 the first two frames.
  for dump in 1 2 3; do
    [ -f "$work/cg.out.$dump" ] || { echo "run $run: the client ended before its third frame" >&2; return 1; }
  done
  grep -q 'ScriptHost::ScriptLoader::Load' "$work/cg.out.3" ||
    { echo "run $run: the start-up loader did not begin in the second frame" >&2; return 1; }
  total=0
  for dump in 1 2 3; do
    n=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$work/cg.out.$dump")
    [ -n "$n" ] || { echo "run $run: no count in dump $dump" >&2; return 1; }
    total=$((total + n))
  done
  echo "$total"
}

largest=0
i=1
while [ "$i" -le "$runs" ]; do
  count=$(count_one "$i") || exit 1
  echo "run $i: start-up to the first frame: $count instructions (callgrind)"
  [ "$count" -gt "$largest" ] && largest=$count
  i=$((i + 1))
done
echo "start-up to the first frame: $largest instructions, the largest of $runs run(s)"
awk -v c="$largest" -v b="$baseline" 'BEGIN { printf "ratio start-up / baseline: %.4f  (%d / %d)\n", c / b, c, b }'

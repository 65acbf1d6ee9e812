#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz/README.md) for a number of executions each and prints the
# executions and findings of every target.
#
#   tools/fuzz/run_fuzz.sh [-n EXECUTIONS] [-t SECONDS] [-j JOBS] [-o OUT] [--standalone] [TARGET...]
#
#   -n EXECUTIONS  executions per target (default 10000000)
#   -t SECONDS     time limit per target: it ends after that long even short of its executions
#                  (default none)
#   -j JOBS        targets run side by side, and build jobs (default 4)
#   -o OUT         work folder: OUT/<target>/ holds the corpus, the logs and the findings
#                  (default out/fuzz)
#   --standalone   use the standalone drivers even where libFuzzer is available
#   TARGET...      some of: settings cells frames package prefs protected_store downloads manifest
#                  http protocol console device_id pushes login chat error_push console_print
#
# With clang and libFuzzer it builds the libFuzzer programs in their own build folder
# (FUZZ_BUILD_DIR, default build-fuzz; -DQUORIN_FUZZ=ON: coverage and the address and
# undefined-behaviour sanitizers) and runs them on a corpus made of each target's seeds and its
# regression inputs; otherwise it runs the standalone drivers of the normal build (BUILD_DIR,
# default build), which mutate the seeds at random. A finding (crash-*, leak-*, timeout-*,
# oom-* in OUT/<target>/) ends that run; the target goes on with another seed until its
# executions are done or it has MAX_FINDINGS (default 3) findings. Exit code 1 when anything
# was found.
set -uo pipefail

cd "$(dirname "$0")/../.."
root=$(pwd)
executions=10000000
seconds=0
jobs=4
out=out/fuzz
standalone=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) executions=$2; shift 2 ;;
    -t) seconds=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    --standalone) standalone=1; shift ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(settings cells frames package prefs protected_store downloads manifest http protocol console device_id pushes login chat
  error_push console_print)
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
max_findings=${MAX_FINDINGS:-3}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The folder of a target's regression inputs in the source tree.
regressions() {
  if [ "$1" = protocol ]; then echo "$root/tests/protocol/fuzz/corpus"; else echo "$root/tests/fuzz/$1/corpus"; fi
}

has_libfuzzer() {
  command -v clang++ >/dev/null || return 1
  local dir
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$dir/t.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
  local ok=$?
  rm -rf "$dir"
  return $ok
}

# ccache, where there is one, keeps the rebuilds of the instrumented libraries short.
launcher=()
command -v ccache >/dev/null &&
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

mode=standalone
if [ $standalone -eq 0 ] && has_libfuzzer; then mode=libfuzzer; fi

build_targets=()
for t in "${targets[@]}"; do
  build_targets+=("${t}_fuzz")
  [ $mode = libfuzzer ] && build_targets+=("${t}_libfuzzer")
done
if [ $mode = libfuzzer ]; then
  build=${FUZZ_BUILD_DIR:-build-fuzz}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORIN_FUZZ=ON -DQUORIN_BENCH=OFF "${launcher[@]}" >"$out/cmake.log" 2>&1 ||
    { echo "configuring $build failed (see $out/cmake.log)"; exit 2; }
else
  build=${BUILD_DIR:-build}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >"$out/cmake.log" 2>&1 ||
    { echo "configuring $build failed (see $out/cmake.log)"; exit 2; }
fi
cmake --build "$build" -j "$jobs" --target "${build_targets[@]}" >"$out/build.log" 2>&1 ||
  { echo "building the fuzz targets failed (see $out/build.log)"; exit 2; }
build=$(cd "$build" && pwd)

program() { find "$build/tests" -type f -name "$1" -perm -u+x | head -n 1; }

# Runs one target to its executions; writes "executions findings" to OUT/<target>/result.
run_target() {
  local t=$1 work="$out/$1" driver lf
  rm -rf "$work"
  mkdir -p "$work/corpus"
  driver=$(program "${t}_fuzz")
  "$driver" --write-seeds "$work/corpus" --write-dict "$work/dict" >/dev/null 2>&1
  local reg
  reg=$(regressions "$t")
  [ -d "$reg" ] && cp "$reg"/* "$work/corpus/" 2>/dev/null
  local done=0 findings=0 seed=1 rc units start=$SECONDS left=0
  while [ "$done" -lt "$executions" ] && [ "$findings" -lt "$max_findings" ]; do
    local remaining=$((executions - done)) log="$work/run-$seed.log"
    if [ "$seconds" -gt 0 ]; then
      left=$((seconds - (SECONDS - start)))
      [ "$left" -gt 0 ] || break
    fi
    if [ $mode = libfuzzer ]; then
      lf=$(program "${t}_libfuzzer")
      "$lf" -runs="$remaining" -max_total_time="$left" -seed="$seed" -print_final_stats=1 -artifact_prefix="$work/" \
        -dict="$work/dict" -rss_limit_mb=2560 -timeout=25 "$work/corpus" >"$log" 2>&1
      rc=$?
      units=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
    else
      "$driver" --iterations "$remaining" --seconds "$left" --seed "$seed" --corpus "$work/corpus" --crash-dir "$work" >"$log" 2>&1
      rc=$?
      units=$(grep -a -o -E '(executions|after) [0-9]+' "$log" | tail -n 1 | grep -o '[0-9]*$')
    fi
    rm -rf /dev/shm/quorin-fuzz-"$t"-* 2>/dev/null
    units=${units:-0}
    done=$((done + units))
    if [ $rc -ne 0 ]; then
      findings=$((findings + 1))
      [ "$units" -eq 0 ] && break  # it fails before it runs: no use trying again
    fi
    seed=$((seed + 1))
  done
  echo "$done $findings" >"$work/result"
}

limit=""
[ "$seconds" -gt 0 ] && limit=", at most $seconds s each"
echo "fuzzing ${targets[*]} with the $mode drivers, $executions executions each$limit (work folder $out)"
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-16s %14s %9s  %s\n' target executions findings artifacts
for t in "${targets[@]}"; do
  read -r done findings <"$out/$t/result" || { done=0; findings=?; }
  artifacts=$(cd "$out/$t" && ls -1 crash-* leak-* timeout-* oom-* slow-unit-* 2>/dev/null | tr '\n' ' ')
  printf '%-16s %14s %9s  %s\n' "$t" "$done" "$findings" "$artifacts"
  [ "$findings" != 0 ] && status=1
done
exit $status

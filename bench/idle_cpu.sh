#!/usr/bin/env bash
# The client's own processor time while it sits idle in battle: plays the road (scripts/road)
# with the built client and development servers into a fresh temporary state folder, waits for
# the first battle lines and a few seconds more, then reads the client's user and system time
# (all its threads) from /proc/PID/stat over SECONDS of wall time, and ends it with "quit".
#
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]       (defaults: build, 60)
#
# Prints the times, the battle lines seen meanwhile and
# "ratio client processor time / wall time: X", a share of one core. Exit code 1 when that share
# is above 0.003 (0.3 % of a core), 2 when the programs are not built or the road does not reach
# the battle.
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
bound=0.003
root=$(cd "$(dirname "$0")/.." && pwd)
case $seconds in '' | *[!0-9]* | 0) echo "usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS > 0]" >&2; exit 2 ;; esac
for program in "$build/app/quorin" "$build/tools/devserver/quorin_devserver"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 2; }
done

state=$(mktemp -d "${TMPDIR:-/tmp}/quorin-idle-XXXXXX")
out=$state/road.out
mkfifo "$state/input"
ROAD_BATTLE_SECONDS=1 "$root/scripts/road" "$build" "$state/road" <"$state/input" >"$out" 2>&1 &
road=$!
# Holds the client's standard input open until the measurement is over.
exec {feed}>"$state/input"
finish() {
  if [ -n "${feed:-}" ]; then
    echo quit >&"$feed" 2>/dev/null || true
    exec {feed}>&-
    feed=""
  fi
  wait "$road" 2>/dev/null || true
  rm -rf "$state"
}
trap finish EXIT

battle_lines() { grep -c '^\[battle\]' "$out" || true; }
for _ in $(seq 1200); do
  [ "$(battle_lines)" -gt 0 ] && break
  kill -0 "$road" 2>/dev/null || break
  sleep 0.1
done
client=$(pgrep -P "$road" -x quorin || true)
if [ "$(battle_lines)" -eq 0 ] || [ -z "$client" ]; then
  echo "the road did not reach the battle; its last lines:" >&2
  tail -n 10 "$out" >&2
  exit 2
fi
sleep 5  # the loading sequence's last work and the road's own commands end

# Fields 14 and 15 of /proc/PID/stat, user and system time in clock ticks (the name, field 2,
# is cut off first: it stands in parentheses and could hold spaces).
ticks() { sed 's/^.*) //' "/proc/$client/stat" | awk '{ print $12, $13 }'; }
read -r user0 system0 < <(ticks)
lines0=$(battle_lines)
start=$(date +%s.%N)
sleep "$seconds"
read -r user1 system1 < <(ticks)
end=$(date +%s.%N)
lines1=$(battle_lines)
hz=$(getconf CLK_TCK)

awk -v u="$((user1 - user0))" -v s="$((system1 - system0))" -v hz="$hz" -v start="$start" -v end="$end" \
    -v lines="$((lines1 - lines0))" -v bound="$bound" 'BEGIN {
  wall = end - start
  share = (u + s) / hz / wall
  printf "client idle in battle for %.1f s: user %.2f s, system %.2f s; %d battle lines meanwhile\n", wall, u / hz, s / hz, lines
  printf "ratio client processor time / wall time: %.4f  (bound %.4f)\n", share, bound
  exit share > bound ? 1 : 0
}'

#!/usr/bin/env bash
# A player's walk through the running client: starts the development servers (with the options
# after WALK_FILE) on free loopback ports, runs build/app/quorin on the walk's console commands
# and checks, step by step, what the player was shown.
#
#   walk.sh BUILD_DIR WORK_DIR WALK_FILE [devserver options...]
#
# A walk file is a list of steps. "== NAME" begins a step; then its console commands, one a
# line (click, type, pick, wait, waitfor, sleep, if, tree, back; "settle" waits half a second and
# then while a pooled window or a request's waiting mask stands), and what the step must show:
# "? TEXT" a text that stands in the step's output ("? A || B": one of them, for what the server
# draws by chance), "! TEXT" one that must not. "#" begins a
# comment line. A step's output runs from the echo of its first command ("> command") to the
# echo of the next step's first command ("if PATH COMMAND" may not begin a step: it echoes only
# when it runs). No step may show a wait that ran out, a control that
# was not there or an unknown command. The client ends at the end of the commands; a failed
# step is named with its output. Exit code 0 when every step passed.
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: walk.sh BUILD_DIR WORK_DIR WALK_FILE [devserver options...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
work=$2
walk=$3
shift 3
rm -rf "$work"
mkdir -p "$work/steps"
chmod 700 "$work"
work=$(cd "$work" && pwd)

# The steps: commands.txt (the client's commands), steps.tsv (step number, tab, command) and
# per step its name and expectations.
awk -v dir="$work" '
  /^[[:space:]]*(#|$)/ { next }
  /^== / { n++; first = 1; sub(/^== /, ""); print > (dir "/steps/" n ".name"); next }
  /^[?!] / {
    if (!n) { print "walk: an expectation before the first step: " $0 > "/dev/stderr"; exit 2 }
    print > (dir "/steps/" n ".expect"); next
  }
  {
    if (!n) { print "walk: a command before the first step: " $0 > "/dev/stderr"; exit 2 }
    sub(/^[[:space:]]+/, "")
    if ($0 == "settle") {
      # Half a second, then on while a pooled window stands (a waiting mask takes one at once),
      # at most 5 s for each of the first three.
      print "sleep 0.5" > (dir "/commands.txt"); print n "\tsleep 0.5" > (dir "/steps.tsv")
      first = 0
      for (w = 1; w <= 3; w++)
        for (k = 0; k < 20; k++) {
          line = "if Canvas/tipPage" w " sleep 0.25"
          print line > (dir "/commands.txt"); print n "\t" line > (dir "/steps.tsv")
        }
      next
    }
    if (first && /^if /) { print "walk: step " n " begins with an if: " $0 > "/dev/stderr"; exit 2 }
    first = 0
    print > (dir "/commands.txt"); print n "\t" $0 > (dir "/steps.tsv")
  }
' "$walk" || exit 2
steps=$(ls "$work/steps" | grep -c '\.name$')

coproc DEVSERVER {
  exec "$build/tools/devserver/quorin_devserver" --data "$work/server" --assets "$build/builtin_assets" \
    --login-port 0 --game-port 0 --chat-port 0 --http-port 0 \
    --settings-out "$work/settings.json" --client-data "$work/client" --stop-on-eof "$@" 2>>"$work/devserver.log"
}
server_pid=$DEVSERVER_PID
exec {server_in}>&"${DEVSERVER[1]}" {server_out}<&"${DEVSERVER[0]}"
stop_servers() {
  exec {server_in}>&- {DEVSERVER[1]}>&- 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}
trap stop_servers EXIT
if ! IFS= read -r -t 30 -u "$server_out" line || [ "$line" != "ready" ]; then
  echo "walk: the development servers did not start:" >&2
  tail -n 5 "$work/devserver.log" >&2
  exit 1
fi

timeout 170 "$build/app/quorin" --settings "$work/settings.json" --commands "$work/commands.txt" </dev/null \
  >"$work/client.out" 2>"$work/client.err"
code=$?
stop_servers
trap - EXIT

# Each command's echo, in order, splits the output: step N's lines go to steps/N.out. A typed
# password echoes as asterisks.
awk -F'\t' -v dir="$work" '
  BEGIN { next_cmd = 1 }
  NR == FNR { step[++cmds] = $1; sub(/^[^\t]*\t/, ""); cmd[cmds] = $0; next }
  function echoes(line, c,   w) {
    if (line == "> " c) return 1
    if (c !~ /^type /) return 0
    w = c; sub(/^type [^ ]+ /, "", w)
    return substr(line, 1, length(line) - 6) == "> " substr(c, 1, length(c) - length(w)) && line ~ /\*\*\*\*\*\*$/
  }
  {
    # An "if" echoes only the command it runs, when it runs it: its lines stay in the step.
    while (next_cmd <= cmds && cmd[next_cmd] ~ /^if /) next_cmd++
    if (next_cmd <= cmds && echoes($0, cmd[next_cmd])) { current = step[next_cmd]; next_cmd++ }
    if (current) print > (dir "/steps/" current ".out")
  }
' "$work/steps.tsv" FS='\n' "$work/client.out"

failures=0
for ((n = 1; n <= steps; n++)); do
  name=$(cat "$work/steps/$n.name")
  out="$work/steps/$n.out"
  problems=()
  if [ ! -s "$out" ]; then
    problems+=("not reached")
  else
    for refused in "did not come up within" "notice within" "not clicked" "not picked" "not typed" \
      "unknown command" "no active object at"; do
      grep -qF -- "$refused" "$out" && problems+=("shows: $(grep -F -m1 -- "$refused" "$out")")
    done
    if [ -f "$work/steps/$n.expect" ]; then
      while IFS= read -r e; do
        text=${e:2}
        case $e in
          "? "*)
            # "? A || B": either text.
            found=0
            while IFS= read -r alternative; do
              grep -qF -- "$alternative" "$out" && found=1
            done < <(printf '%s\n' "${text// || /$'\n'}")
            [ $found -eq 1 ] || problems+=("lacks: $text")
            ;;
          "! "*) ! grep -qF -- "$text" "$out" || problems+=("holds: $text") ;;
        esac
      done <"$work/steps/$n.expect"
    fi
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok   $n $name"
  else
    failures=$((failures + 1))
    echo "FAIL $n $name"
    for p in "${problems[@]}"; do echo "     $p"; done
    [ -s "$out" ] && cut -c1-300 "$out" | grep -v '^\[battle\]' | head -n 80 | sed 's/^/     | /'
  fi
done
[ $code -eq 0 ] || { echo "walk: the client ended with $code"; tail -n 5 "$work/client.err"; failures=$((failures + 1)); }
echo "walk $(basename "$walk"): $((steps - failures)) passed, $failures failed"
[ $failures -eq 0 ]

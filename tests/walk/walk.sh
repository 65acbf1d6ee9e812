#!/usr/bin/env bash
# A player's walk through the running client: starts the development servers (with the options
# after WALK_FILE) on free loopback ports, runs build/app/quorin on the walk's console commands
# and checks, step by step, what the player was shown.
#
#   walk.sh BUILD_DIR WORK_DIR WALK_FILE [devserver options...]
#
# A walk file is a list of steps. "== NAME" begins a step; then its console commands, one a
# line (click, hold, type, pick, choose, tapmap, taprole, wait, waitfor, sleep, if, tree, back;
# "settle" waits half a second and then while a pooled window or a request's waiting mask
# stands; "gone PATH SECONDS" waits while the object stands, at most SECONDS), and what the step
# must show:
# "? TEXT" a text that stands in the step's output ("? A || B": one of them, for what the server
# draws by chance), "! TEXT" one that must not. "#" begins a comment line.
#
# The client runs on a terminal (script), so that it shows texts in their colours as a player
# sees them; each output line is then read twice: as plain text, and with its colours written
# back as the tags "<color=NAME>" (a colour name the toolkit knows, else "#RRGGBB"),
# "</color>", "<b>", "</b>", "<i>", "</i>". A "?" text may stand in either form, a "!" text in
# neither. A step's output runs from the echo of its first command ("> command") to the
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
    if ($1 == "gone") {
      # "gone PATH SECONDS": on while the object stands, at most SECONDS.
      for (k = 0; k < $3 * 4; k++) {
        line = "if " $2 " sleep 0.25"
        print line > (dir "/commands.txt"); print n "\t" line > (dir "/steps.tsv")
      }
      first = 0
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

command -v script >/dev/null || { echo "walk: needs script (util-linux) to give the client a terminal" >&2; exit 2; }
client=$(printf '%q ' "$build/app/quorin" --settings "$work/settings.json" --commands "$work/commands.txt")
timeout 170 script -q -e -c "exec $client </dev/null 2>$(printf '%q' "$work/client.err")" /dev/null </dev/null \
  >"$work/client.tty"
code=$?
stop_servers
trap - EXIT

# The terminal's output as plain lines (client.out) and, line for line, with its colours as
# tags (client.tags). Only the client's colour codes are control bytes there: it writes every
# other one as \xNN.
perl -e '
  my %names = ("0;255;255" => "cyan", "0;0;0" => "black", "0;0;255" => "blue", "165;42;42" => "brown",
    "0;0;160" => "darkblue", "255;0;255" => "magenta", "0;128;0" => "green", "128;128;128" => "grey",
    "173;216;230" => "lightblue", "0;255;0" => "lime", "128;0;0" => "maroon", "0;0;128" => "navy",
    "128;128;0" => "olive", "255;165;0" => "orange", "128;0;128" => "purple", "255;0;0" => "red",
    "192;192;192" => "silver", "0;128;128" => "teal", "255;255;255" => "white", "255;255;0" => "yellow");
  my @open;  # the colours open now, innermost last
  sub tag {
    my ($code) = @_;
    if ($code =~ /^38;2;(\d+);(\d+);(\d+)$/) {
      my $rgb = "$1;$2;$3";
      # Back to the colour around the innermost one: that one ended.
      if (@open >= 2 && $open[-2] eq $rgb) { pop @open; return "</color>"; }
      push @open, $rgb;
      return "<color=" . ($names{$rgb} // sprintf("#%02X%02X%02X", $1, $2, $3)) . ">";
    }
    if ($code eq "39") { @open = (); return "</color>"; }
    if ($code eq "0") { @open = (); return ""; }
    return {1 => "<b>", 22 => "</b>", 3 => "<i>", 23 => "</i>"}->{$code} // "";
  }
  open(my $plain, ">", $ARGV[1]) or die; open(my $tags, ">", $ARGV[2]) or die;
  open(my $in, "<", $ARGV[0]) or die;
  while (my $line = <$in>) {
    $line =~ s/\r//g;
    (my $p = $line) =~ s/\e\[[0-9;]*m//g;
    (my $t = $line) =~ s/\e\[([0-9;]*)m/tag($1)/ge;
    print $plain $p; print $tags $t;
  }
' "$work/client.tty" "$work/client.out" "$work/client.tags"

# Each command's echo, in order, splits the output: step N's lines go to steps/N.out (and, with
# their colours as tags, to steps/N.tags). A typed password echoes as asterisks.
awk -F'\t' -v dir="$work" -v tagsfile="$work/client.tags" '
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
    tagged = $0
    getline tagged < tagsfile
    if (current) { print > (dir "/steps/" current ".out"); print tagged > (dir "/steps/" current ".tags") }
  }
' "$work/steps.tsv" FS='\n' "$work/client.out"

failures=0
for ((n = 1; n <= steps; n++)); do
  name=$(cat "$work/steps/$n.name")
  out="$work/steps/$n.out"
  tags="$work/steps/$n.tags"
  problems=()
  if [ ! -s "$out" ]; then
    problems+=("not reached")
  else
    for refused in "did not come up within" "notice within" "not clicked" "not held" "not picked" "not typed" "not tapped" "not chosen" \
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
              grep -qF -- "$alternative" "$out" "$tags" && found=1
            done < <(printf '%s\n' "${text// || /$'\n'}")
            [ $found -eq 1 ] || problems+=("lacks: $text")
            ;;
          "! "*) ! grep -qF -- "$text" "$out" "$tags" || problems+=("holds: $text") ;;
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

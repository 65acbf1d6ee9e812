#!/bin/sh
# Runs the quorin executable ($1) with good and bad command lines and checks the exit codes and
# the texts, and that the usage names every member of the settings table in the README ($2).
# None of these runs reaches the frame loop.
quorin=$1
readme=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# expect CODE STREAM TEXT ARGS...: the run ends with CODE and STREAM (out or err) holds TEXT.
expect() {
  code=$1 stream=$2 text=$3
  shift 3
  "$quorin" "$@" >"$out" 2>"$err" </dev/null
  got=$?
  if [ "$got" -ne "$code" ]; then
    echo "FAIL: quorin $* ended with $got, not $code"
    failed=1
  fi
  if [ "$stream" = out ]; then file=$out; else file=$err; fi
  if ! grep -qF -- "$text" "$file"; then
    echo "FAIL: quorin $*: \"$text\" not in its std$stream:"
    cat "$file"
    failed=1
  fi
}

expect 0 out "usage: quorin" --help
expect 0 out "loginPort         6001" --help
expect 0 out "cipherIV          87654321" -h
expect 2 err "unknown option --bogus" --bogus
expect 2 err "unknown option --setings" --setings x.json
expect 2 err "unexpected argument extra" extra
expect 2 err "--settings needs a file" --settings

members=$(sed -n '/^## Settings/,/^## [^S]/p' "$readme" | grep '^| `' | cut -d'|' -f2 | tr -d ' ,' | tr '`' ' ')
if [ -z "$members" ]; then
  echo "FAIL: no settings table in $readme"
  failed=1
fi
"$quorin" --help >"$out" 2>"$err"
for member in $members; do
  if ! grep -q "^  $member " "$out"; then
    echo "FAIL: quorin --help does not list the setting $member"
    failed=1
  fi
done
exit $failed

#!/bin/bash
# Both programs without a terminal on standard input or output: each ends
# with exit code 1 after one line on standard error, writes nothing on
# standard output, and leaves a terminal it was given as it was.
# Usage: hostile_no_terminal_test.sh VIEWER DEMO. Exit 77 (skipped) without tmux.
set -u
socket="screenshow-no-terminal-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

# Checks the outcome of the way WAY for PROGRAM: exit code CODE, OUT empty,
# ERR the one line.
expect_refusal() {
  local program=$1 way=$2 code=$3 out=$4 err=$5
  local name
  name=$(basename "$program")
  [ "$code" = 1 ] || fail "$name, $way: exit code $code, not 1"
  [ ! -s "$out" ] || fail "$name, $way: it wrote on standard output: $(od -c "$out" | head -3)"
  [ "$(cat "$err")" = "$name: needs a terminal: standard input and output must be a terminal" ] ||
    fail "$name, $way: it said: $(od -c "$err" | head -5)"
  [ "$(wc -l <"$err")" = 1 ] || fail "$name, $way: not one line on standard error"
}

# The ways that need no terminal at all.
refuse_without_terminal() {
  local program=$1 code
  "$program" </dev/null >"$work/out" 2>"$work/err"
  expect_refusal "$program" "input /dev/null, output a file" $? "$work/out" "$work/err"
  echo x | "$program" 2>"$work/err" | cat >"$work/out"
  code=${PIPESTATUS[1]}
  expect_refusal "$program" "input and output pipes" "$code" "$work/out" "$work/err"
}

# The ways with a terminal on one side, REDIRECTIONS (a shell's) for the
# other, in a tmux pane whose settings must stay and which must receive
# nothing. Standard output goes to $out when it is not the terminal.
refuse_in_pane() {
  local program=$1 way=$2 redirections=$3
  local name
  name="$(basename "$program")-$way"
  local record="$work/$name.bytes" out="$work/$name.out"
  : >"$out"
  cat >"$work/$name.sh" <<SCRIPT
out='$out'
exec '$program' $redirections 2>'$work/$name.err'
SCRIPT
  start_recorded_session "$name" "$work" "$record" sh "$work/$name.sh"
  expect_end 1
  wait_for_quiet "$record"
  [ ! -s "$record" ] || fail "$way: the terminal received $(od -c "$record" | head -3)"
  expect_refusal "$program" "$way" 1 "$out" "$work/$name.err"
  session=""
}

for program in "$1" "$2"; do
  program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
  refuse_without_terminal "$program"
  refuse_in_pane "$program" output-to-file '>"$out"'
  refuse_in_pane "$program" input-from-null '</dev/null'
  refuse_in_pane "$program" input-from-file "<'$program'"
done
echo "passed"

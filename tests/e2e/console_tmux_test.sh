#!/bin/sh
# The console end to end in a real terminal (tmux), with the probe program:
#   - a key ends it with exit code 0; its texts, glyphs and the key's code stay on the screen;
#   - Ctrl-C ends it with exit code 255 and "^C" on the screen;
#   - SIGTERM ends it with exit code 143;
#   - without a terminal it says so on standard error and ends with code 1, writing nothing else.
# After every end in the terminal, `stty -g` gives what it gave before the program.
# Usage: console_tmux_test.sh PATH-TO-PROBE. Exit 77 (skipped) when tmux is missing.
set -u
probe=$1
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is missing: skipped"
  exit 77
fi

work=$(mktemp -d)
socket="screenshow-console-$$"
export LC_ALL=C.UTF-8  # capture-pane gives the glyphs as UTF-8
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

session=""
fail() {
  echo "FAILED: $1"
  if [ -n "$session" ]; then
    echo "--- screen of $session:"
    tmux -L "$socket" capture-pane -p -t "$session" 2>/dev/null
  fi
  exit 1
}

# The pane's shell notes the terminal settings, runs the probe (its pid in
# a file, for the signal case), notes the settings and the exit code, and
# stays, so the last screen can be read.
cat >"$work/run.sh" <<'SCRIPT'
dir=$1
probe=$2
stty -g >"$dir/before"
sh -c 'echo $$ >"$1/pid"; exec "$2"' sh "$dir" "$probe"
code=$?
stty -g >"$dir/after"
echo $code >"$dir/rc"
exec sleep 120
SCRIPT

# The screen of the current session.
screen() { tmux -L "$socket" capture-pane -p -t "$session"; }

# Waits until the screen holds the text $1, at most 10 seconds.
wait_for_text() {
  i=0
  while [ $i -lt 100 ]; do
    if screen 2>/dev/null | grep -F -q -- "$1"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# Waits until the file $1 is there and not empty, at most 10 seconds.
wait_for_file() {
  i=0
  while [ ! -s "$1" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  [ -s "$1" ]
}

# Starts the probe in a new session $1 and waits for its first screen.
start_probe() {
  session=$1
  mkdir "$work/$session"
  tmux -L "$socket" -f /dev/null new-session -d -s "$session" -x 100 -y 30 \
    "env TERM=xterm-256color sh '$work/run.sh' '$work/$session' '$probe'" || fail "tmux did not start"
  wait_for_text "press a key" || fail "the probe's screen did not show"
}

# Waits for the probe's end and checks its exit code ($1) and the terminal settings.
expect_end() {
  wait_for_file "$work/$session/rc" || fail "the probe did not end"
  code=$(cat "$work/$session/rc")
  [ "$code" = "$1" ] || fail "exit code $code, not $1"
  cmp -s "$work/$session/before" "$work/$session/after" ||
    fail "terminal settings changed: $(cat "$work/$session/before") -> $(cat "$work/$session/after")"
}

# A key: exit code 0, the whole picture and the key's code stay.
start_probe normal
tmux -L "$socket" send-keys -t normal a
expect_end 0
for text in "  console probe" "  press a key" "  ╔═╗ -1234" "  key 97"; do
  screen | grep -F -q -- "$text" || fail "\"$text\" is not on the screen"
done

# Ctrl-C: exit code 255 and the echo at the cursor.
start_probe interrupted
tmux -L "$socket" send-keys -t interrupted C-c
expect_end 255
screen | grep -F -q -- "-1234^C" || fail "no ^C after the number"
screen | grep -q "^  key" && fail "the program went on after Ctrl-C"

# SIGTERM: the terminal is given back and the code tells the signal.
start_probe terminated
wait_for_file "$work/terminated/pid" || fail "no pid"
kill -TERM "$(cat "$work/terminated/pid")"
expect_end 143

# No terminal: one line on standard error, nothing on standard output.
session=""
"$probe" </dev/null >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 1 ] || fail "without a terminal: exit code $code, not 1"
[ ! -s "$work/out" ] || fail "without a terminal it wrote to standard output: $(od -c "$work/out" | head -3)"
grep -q "^console_probe: needs a terminal: standard input and output must be a terminal$" "$work/err" ||
  fail "without a terminal it said: $(cat "$work/err")"

echo "passed"

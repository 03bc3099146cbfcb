#!/bin/sh
# The console end to end in a real terminal (tmux), with the probe program:
#   - waiting for a key it sleeps (under 1% of a core);
#   - a key ends it with exit code 0; its texts, glyphs and the key's code stay on the screen;
#   - Ctrl-C ends it with exit code 255 and "^C" at the cursor;
#   - SIGTERM ends it with exit code 143;
#   - Ctrl-Z stops it with the terminal given back, and fg draws the whole screen again;
#   - without a terminal it says so on standard error and ends with code 1, writing nothing else.
# After every end in the terminal, `stty -g` gives what it gave before the program.
# Usage: console_tmux_test.sh PATH-TO-PROBE. Exit 77 (skipped) when tmux is missing.
set -u
probe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the panes start in another folder
socket="screenshow-console-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

# Starts the probe in a new session $1 and waits for its first screen.
start_probe() {
  start_session "$1" "$work" "$probe"
  wait_for_text "press a key" || fail "the probe's screen did not show"
}

# CPU time (user + system, in clock ticks) of the process $1 so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# A key: exit code 0, the whole picture and the key's code stay. While it
# waits, its polling loop sleeps: under 1% of a core over two seconds.
start_probe normal
wait_for_file "$work/sessions/normal/pid" || fail "no pid"
pid=$(cat "$work/sessions/normal/pid")
if [ -r "/proc/$pid/stat" ]; then
  before=$(cpu_ticks "$pid")
  sleep 2
  used=$(($(cpu_ticks "$pid") - before))
  allowed=$(($(getconf CLK_TCK) * 2 / 100))
  [ "$used" -le "$allowed" ] || fail "the waiting probe used $used clock ticks of CPU in 2 s"
fi
tmux -L "$socket" send-keys -t normal a
expect_end 0
for text in "  console probe" "  press a key" "  ╔═╗ -1234" "  key 97"; do
  screen | grep -F -q -- "$text" || fail "\"$text\" is not on the screen"
done

# Ctrl-C: exit code 255. The key wait goes on at once and the probe's next
# text output, "key" at column 3 of row 8, acts on it: the echo stands there.
start_probe interrupted
tmux -L "$socket" send-keys -t interrupted C-c
expect_end 255
screen | grep -q -x -- "  ^C" || fail "no ^C at the cursor"
screen | grep -q "^  key" && fail "the program went on after Ctrl-C"

# SIGTERM: the terminal is given back and the code tells the signal.
start_probe terminated
wait_for_file "$work/sessions/terminated/pid" || fail "no pid"
kill -TERM "$(cat "$work/sessions/terminated/pid")"
expect_end 143

# Ctrl-Z under a shell with job control: stopped with the terminal given
# back, and after fg the whole screen drawn again and keys read as before.
session=suspended
dir="$work/sessions/$session"
mkdir -p "$dir"
tmux -L "$socket" -f /dev/null new-session -d -s "$session" -x 100 -y 30 \
  "env TERM=xterm-256color PS1='shell> ' bash --norc --noprofile -i" || fail "tmux did not start"
wait_for_text "shell>" || fail "no shell prompt"
tmux -L "$socket" send-keys -t "$session" "stty -g >'$dir/before'; '$probe'" Enter
wait_for_text "press a key" || fail "the probe's screen did not show"
tmux -L "$socket" send-keys -t "$session" C-z
wait_for_text "Stopped" || fail "Ctrl-Z did not stop the probe"
tmux -L "$socket" send-keys -t "$session" "stty -g >'$dir/stopped'; fg" Enter
wait_for_file "$dir/stopped" || fail "no settings while stopped"
cmp -s "$dir/before" "$dir/stopped" || fail "the terminal was not given back at Ctrl-Z"
i=0
while screen | grep -F -q "Stopped" && [ $i -lt 100 ]; do
  sleep 0.1
  i=$((i + 1))
done
screen | grep -F -q "Stopped" && fail "the screen was not drawn again after fg"
screen | grep -F -q "  press a key" || fail "the picture is not back after fg"
tmux -L "$socket" send-keys -t "$session" b
wait_for_text "  key 98" || fail "no key read after fg"
# The settings first, the code last: expect_end reads both once the code is there.
tmux -L "$socket" send-keys -t "$session" "code=\$?; stty -g >'$dir/after'; echo \$code >'$dir/rc'" Enter
expect_end 0

# No terminal: one line on standard error, nothing on standard output.
session=""
"$probe" </dev/null >"$work/out" 2>"$work/err"
code=$?
[ "$code" = 1 ] || fail "without a terminal: exit code $code, not 1"
[ ! -s "$work/out" ] || fail "without a terminal it wrote to standard output: $(od -c "$work/out" | head -3)"
grep -q "^console_probe: needs a terminal: standard input and output must be a terminal$" "$work/err" ||
  fail "without a terminal it said: $(cat "$work/err")"

echo "passed"

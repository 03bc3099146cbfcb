#!/bin/sh
# The slide show end to end in a real terminal (tmux): the first slide shows,
# the prompt comes after about 5.5 s without a key, keys step through every
# slide to the closing screen, and the program ends with exit code 0.
# Usage: demo_tmux_test.sh PATH-TO-DEMO. Exit 77 (skipped) when tmux is missing.
set -u
demo=$1
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is missing: skipped"
  exit 77
fi

work=$(mktemp -d)
socket="screenshow-demo-$$"
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

fail() {
  echo "FAILED: $1"
  echo "--- screen:"
  tmux -L "$socket" capture-pane -p -t show 2>/dev/null
  exit 1
}

# The pane keeps running after the demo ends, so its last screen can be read.
cat >"$work/run.sh" <<SCRIPT
"$demo"
echo \$? >"$work/rc"
sleep 120
SCRIPT

now() { date +%s.%N; }
# Seconds from $1 to $2, as a decimal number.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# Waits until the screen holds the text $1, at most $2 seconds.
wait_for() {
  deadline=$(awk -v t="$(now)" -v d="$2" 'BEGIN { printf "%.2f", t + d }')
  while :; do
    if tmux -L "$socket" capture-pane -p -t show 2>/dev/null | grep -F -q -- "$1"; then
      return 0
    fi
    if awk -v t="$(now)" -v d="$deadline" 'BEGIN { exit !(t > d) }'; then
      return 1
    fi
    sleep 0.1
  done
}

tmux -L "$socket" -f /dev/null new-session -d -s show -x 100 -y 30 \
  "env TERM=xterm-256color sh $work/run.sh" || fail "tmux did not start"

shown=$(now)
wait_for "a slide show in text mode" 10 || fail "the first slide did not show"

wait_for "Press any key" 15 || fail "no prompt after the first slide"
waited=$(elapsed "$shown" "$(now)")
awk -v w="$waited" 'BEGIN { exit !(w >= 4.0 && w <= 9.0) }' ||
  fail "the prompt came after $waited s, not about 5.5 s"
echo "prompt after $waited s"

# One key per wait; each key is sent once the slide it ends is on the screen.
for text in "2000 cells: 80 across" "The attribute byte" "Foregrounds, bits 3-0" \
  "Boxes, blocks and shades" "How the windmill turned" "Three kinds of image" \
  "How the cells are packed" "Two variants" "Try it on the samples" \
  "The next image is a" "image 18: a block" "for watching"; do
  tmux -L "$socket" send-keys -t show Space
  wait_for "$text" 10 || fail "\"$text\" did not show"
done

i=0
while [ ! -s "$work/rc" ] && [ $i -lt 50 ]; do
  sleep 0.1
  i=$((i + 1))
done
[ -s "$work/rc" ] || fail "the demo did not end after the last slide"
code=$(cat "$work/rc")
[ "$code" = 0 ] || fail "exit code $code"
tmux -L "$socket" capture-pane -p -t show | grep -F -q "for watching" ||
  fail "the closing screen did not stay"
echo "passed"

#!/bin/sh
# The slide show end to end in a real terminal (tmux): the first slide shows,
# the prompt comes after about 5.5 s without a key, keys step through every
# slide to the closing screen, which stays, and the program ends with exit
# code 0, the terminal's settings kept.
# Usage: demo_tmux_test.sh DEMO. Exit 77 (skipped) when tmux is missing.
set -u
demo=$1
socket="screenshow-demo-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

now() { date +%s.%N; }

start_session show "$work" "$demo"
shown=$(now)
wait_for_text "a slide show in text mode" || fail "the first slide did not show"

wait_for_text "Press any key" 15 || fail "no prompt after the first slide"
waited=$(awk -v a="$shown" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
awk -v w="$waited" 'BEGIN { exit !(w >= 4.0 && w <= 9.0) }' ||
  fail "the prompt came after $waited s, not about 5.5 s"
echo "prompt after $waited s"

# One key per wait, each sent once the slide that it ends is on the screen.
for text in "2000 cells: 80 across" "The attribute byte" "Foregrounds, bits 3-0" \
  "Boxes, blocks and shades" "How the windmill turned" "Three kinds of image" \
  "How the cells are packed" "Two variants" "Try it on the samples" \
  "The next image is a" "image 18: a block" "for watching"; do
  tmux -L "$socket" send-keys -t show Space
  wait_for_text "$text" || fail "\"$text\" did not show"
done

expect_end 0
screen | grep -F -q "for watching" || fail "the closing screen did not stay"
echo "passed"

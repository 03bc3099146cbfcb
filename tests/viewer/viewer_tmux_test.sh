#!/bin/sh
# The viewer end to end in a real terminal (tmux), on the sample images: the
# frame with number, name and kind for each entry, the image after a key,
# the entries last first, exit code 0, and the terminal's settings kept.
# Usage: viewer_tmux_test.sh VIEWER SAMPLES-FOLDER. Exit 77 (skipped) without tmux.
set -u
viewer=$1
samples=$2
socket="screenshow-viewer-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

# A copy of the samples, so the test sees exactly these five.
mkdir "$work/samples"
cp "$samples"/*.scr "$samples"/*.blk "$work/samples/"

start_session samples "$work/samples" "$viewer"
# Sorted: *.scr COMPOSED 1, PALETTE 2, SUNSET 3; then *.blk BADGE 4, NOTICE 5.
expect_frame() {
  wait_for_text "Number  $1" || fail "no frame for entry $1"
  screen | grep -F -q "File name  $2" || fail "entry $1 is not named $2"
  screen | grep -F -q "Image kind  $3" || fail "entry $1 is not a $3"
}
expect_frame 5 NOTICE.BLK "compressed block"
screen | grep -F -q "╡ Screen Image Viewer ╞" || fail "the frame's title is missing"
press x
wait_for_text "This box is a compressed block:" || fail "the notice is not shown"
press x
expect_frame 4 BADGE.BLK "compressed block"
press x
wait_for_text "☻ badge.blk ☻" || fail "the badge is not shown"
press x
expect_frame 3 SUNSET.SCR "compressed screen"
press x
wait_for_text "sunset.scr  ·  a compressed screen, rotated variant" || fail "the sunset is not shown"
press x
expect_frame 2 PALETTE.SCR "compressed screen"
press x x
wait_for_text "The sixteen colours of the text screen" || fail "the palette is not shown"
is_running || fail "two keys in one wait ended more than that wait"
press x
expect_frame 1 COMPOSED.SCR "binary screen"
press x
wait_for_text "sunset.scr  ·" || fail "the composed screen is not shown"
screen | grep -F -q "This box is a compressed block:" || fail "the composed screen lacks the notice"
press x
expect_end 0
# The last image stays on the terminal.
screen | grep -F -q "This box is a compressed block:" || fail "the last image did not stay"
echo "passed"

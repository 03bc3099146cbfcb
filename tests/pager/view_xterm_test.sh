#!/bin/sh
# scrtool view in a real X terminal: xterm under Xvfb at 24-bit colour, 80 x
# 26, shows a screen of all 256 codes and many attributes on its picture rows
# (the 26th row is the status line), and a screenshot of those 25 rows is
# compared cell by cell with a plain printout of the same cells
# (tests/support/xterm_cells.py) in the same window and font; then n and q, exit
# code 0 and the terminal's settings as they were. Skipped (77) where the X
# server or a tool is missing.
#   view_xterm_test.sh SCRTOOL XTERM_CELLS_PY
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
scrtool=$(absolute "$1")
cells=$(absolute "$2")

. "$(dirname "$0")/../support/x11_lib.sh"
require_tools Xvfb xterm xwd xwdtopnm xdotool python3

fail() {
  echo "FAIL: $1"
  exit 1
}

start_x_server 800x600x24

python3 "$cells" make-screen "$work/cells.scr" || fail "cannot make the test screen"

cat >"$work/inside.sh" <<INSIDE
echo "\$WINDOWID" >"$work/window"
python3 "$cells" print "$work/cells.scr" on
echo ready >"$work/printed"
while [ ! -e "$work/next" ]; do sleep 0.05; done
printf '\033[H'
python3 "$cells" print "$work/cells.scr" off
echo ready >"$work/printed-off"
while [ ! -e "$work/go" ]; do sleep 0.05; done
stty -g >"$work/before"
printf '\033[H\033[2J'
COLORTERM=truecolor "$scrtool" view "$work/cells.scr" "$work/cells.scr"
echo \$? >"$work/code"
stty -g >"$work/after"
echo done >"$work/rc"
sleep 30
INSIDE

LC_ALL=C.UTF-8 xterm -geometry 80x26+0+0 -b 0 -bw 0 -fn fixed -u8 -tn xterm-256color \
  -xrm 'XTerm*allowWindowOps: false' \
  -e sh "$work/inside.sh" 2>"$work/xterm.log" &
terminal_pid=$!
wait_for_file "$work/printed" 20 || fail "xterm did not start"
window=$(cat "$work/window")

# A screenshot of the window's top 25 rows of cells, as a binary PPM.
shoot() {
  xwd -id "$window" -silent 2>/dev/null | xwdtopnm 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height = int(fields[1]), int(fields[2])
kept = height // 26 * 25
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (width, kept) + data[at + 1:at + 1 + width * kept * 3])
' >"$1"
}

# Each printout once the window has drawn it whole: two shots alike.
shoot_settled() {
  shoot "$work/previous.ppm"
  for _ in $(seq 50); do
    sleep 0.1
    shoot "$1"
    cmp -s "$1" "$work/previous.ppm" && break
    cp "$1" "$work/previous.ppm"
  done
}
shoot_settled "$work/on.ppm"
: >"$work/next"
wait_for_file "$work/printed-off" 20 || fail "the second printout did not end"
shoot_settled "$work/off.ppm"

press() {
  xdotool mousemove 20 20 windowfocus "$window" key "$1" 2>/dev/null
}

: >"$work/go"
# Waits up to $1 tenths of a second for the window's cells to match the
# printouts; fails with the cells that differ and $2.
expect_printout() {
  for _ in $(seq "$1"); do
    sleep 0.1
    shoot "$work/shot.ppm"
    python3 "$cells" compare "$work/cells.scr" "$work/on.ppm" "$work/off.ppm" "$work/shot.ppm" >"$work/report" && return
  done
  cat "$work/report"
  fail "$2"
}
expect_printout 100 "view's cells differ from the printout"
whole() { xwd -id "$window" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$1"; }
whole "$work/first-whole.ppm"
press n
# The status line says 2/2 now: the whole window changes, its picture rows do not.
for _ in $(seq 30); do
  sleep 0.1
  whole "$work/second-whole.ppm"
  cmp -s "$work/first-whole.ppm" "$work/second-whole.ppm" || break
done
cmp -s "$work/first-whole.ppm" "$work/second-whole.ppm" && fail "n did not change the status line"
expect_printout 30 "the second file's cells differ from the printout"
press q
wait_for_file "$work/rc" 10 || fail "view did not end after q"
[ "$(cat "$work/code")" = 0 ] || fail "view ended with $(cat "$work/code")"
cmp -s "$work/before" "$work/after" || fail "the terminal's settings changed"
echo "view's 2000 cells match the printout in xterm, and n and q work"

#!/bin/sh
# The cursor comes back as the user had it: in a real X terminal under Xvfb
# the cursor is set to STYLE (DECSCUSR) as a user's would be, viewer runs and
# ends, and then the terminal is asked for its style (DECRQSS), which must be
# STYLE again. Skipped (77) where the X server, the terminal or a tool is missing.
#   cursor_style_xterm_test.sh VIEWER XTERM_CELLS_PY TERMINAL STYLE
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
viewer=$(absolute "$1")
cells=$(absolute "$2")
terminal=$3
style=$4

. "$(dirname "$0")/../support/x11_lib.sh"
require_tools Xvfb "$terminal" xdotool python3

fail() {
  echo "FAIL ($terminal, style $style): $1"
  exit 1
}

start_x_server 800x600x24
mkdir "$work/dir"
python3 "$cells" make-screen "$work/dir/cells.scr" || fail "cannot make the test screen"

# Asks the terminal on standard input and output for its cursor style and
# writes the answer to the file named first.
cat >"$work/ask.py" <<'ASK'
import os, select, sys, termios, time, tty
saved = termios.tcgetattr(0)
tty.setraw(0)
answer = b""
try:
    os.write(1, b"\x1bP$q q\x1b\\\x1b[c")
    end = time.time() + 5
    while time.time() < end and not answer.endswith(b"c"):
        if select.select([0], [], [], 0.1)[0]:
            answer += os.read(0, 256)
finally:
    termios.tcsetattr(0, termios.TCSANOW, saved)
open(sys.argv[1], "wb").write(answer)
ASK

# Inside the window: the user's style, the program, then the question.
cat >"$work/inside.sh" <<INSIDE
echo "\$WINDOWID" >"$work/window"
printf '\033[$style q'
cd "$work/dir" && "$viewer"
echo \$? >"$work/rc"
python3 "$work/ask.py" "$work/answer"
INSIDE

case "$terminal" in
  xterm) LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -e sh "$work/inside.sh" 2>"$work/terminal.log" & ;;
  mlterm) LC_ALL=C.UTF-8 HOME="$work" mlterm --geometry=80x25+0+0 --type=xcore --logmsg=false \
            -e sh "$work/inside.sh" 2>"$work/terminal.log" & ;;
  *) fail "no way to start $terminal" ;;
esac
terminal_pid=$!
wait_for_file "$work/window" 20 || { sed -n 1,5p "$work/terminal.log"; fail "$terminal did not start"; }
window=$(cat "$work/window")

# The viewer shows its information frame, then the picture, and ends at the
# key after it: a space at a time until it has ended.
for _ in $(seq 40); do
  [ -s "$work/rc" ] && break
  sleep 0.3
  xdotool mousemove 20 20 windowfocus "$window" key space 2>/dev/null
done
wait_for_file "$work/rc" 5 || fail "viewer did not end"
[ "$(cat "$work/rc")" = 0 ] || fail "viewer ended with $(cat "$work/rc")"
wait_for_file "$work/answer" 10 || fail "the terminal did not answer the question for its cursor style"
answer=$(od -An -c "$work/answer" | tr -d ' \n')
case "$answer" in
  *"033P1\$r${style}q033\\"*) echo "the cursor came back in style $style in $terminal" ;;
  *) fail "the terminal's cursor style afterwards: $answer" ;;
esac

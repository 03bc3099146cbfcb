#!/bin/sh
# viewer in a real X terminal: xterm, mlterm or urxvt under Xvfb shows a
# screen of all 256 codes and all 256 attributes, and screenshots of it are
# compared cell by cell with two plain printouts of the same cells
# (xterm_cells.py) in the same window and font: one with blinking cells in
# their colours, one with their glyphs hidden, so that either blink phase
# passes for a blinking cell and neither for a steady one. Skipped (77) where
# the X server, the terminal or a tool is missing.
# TERM is the terminfo entry the terminal announces, which decides whether
# the renderer repeats and erases (the terminals carry both out whatever TERM
# says); DEPTH is truecolour (COLORTERM=truecolor), or 256 or 16 (TERM's
# own colour count decides, which is to give that depth: urxvt's
# rxvt-unicode entry gives 16 colours).
#   xterm_test.sh VIEWER SCRTOOL XTERM_CELLS_PY [TERM [TERMINAL [DEPTH]]]
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
viewer=$(absolute "$1")
scrtool=$(absolute "$2")
cells=$(absolute "$3")
term=${4:-xterm-256color}
terminal=${5:-xterm}
depth=${6:-truecolour}

. "$(dirname "$0")/../support/x11_lib.sh"
require_tools Xvfb "$terminal" xwd xwdtopnm xdotool python3

# On failure the screenshots are kept in $XTERM_TEST_KEEP, where it is set.
fail() {
  echo "FAIL ($terminal as $term, $depth): $1"
  if [ -n "$XTERM_TEST_KEEP" ]; then
    mkdir -p "$XTERM_TEST_KEEP" && cp "$work"/*.ppm "$XTERM_TEST_KEEP"/ 2>/dev/null
  fi
  exit 1
}

start_x_server 1024x600x24

mkdir "$work/dir"
python3 "$cells" make-screen "$work/screen.raw" || fail "cannot make the test screen"
# As a binary screen: the cells vary too much to compress.
cp "$work/screen.raw" "$work/dir/cells.scr"
"$scrtool" info "$work/dir/cells.scr" | grep -qi binary || fail "the test screen is not taken as a binary screen"

# The colour depth the program is to find (the terminals do not pass
# COLORTERM on), and the colours that the printouts show at that depth.
palette=vga
case "$depth" in
  truecolour) colour_env="COLORTERM=truecolor" ;;
  256) colour_env="COLORTERM=" palette=xterm256 ;;
  16) colour_env="COLORTERM=" palette=ansi ;;
  *) fail "unknown depth $depth" ;;
esac
# The program shown, run in the folder of the test screen: it shows its
# information frame, a space shows the image, and one more ends it.
run_program="$colour_env NO_COLOR= \"$viewer\""

# Inside the window: the two printouts, each once told, then the program.
cat >"$work/inside.sh" <<INSIDE
echo "\$WINDOWID" >"$work/window"
python3 "$cells" print "$work/screen.raw" on $palette
echo ready >"$work/printed-on"
while [ ! -e "$work/go-off" ]; do sleep 0.05; done
python3 "$cells" print "$work/screen.raw" off $palette
echo ready >"$work/printed-off"
while [ ! -e "$work/go" ]; do sleep 0.05; done
cd "$work/dir" && env $run_program
echo \$? >"$work/rc"
INSIDE

# Each terminal at 80 x 25 cells of an X core font without anti-aliasing
# (xterm's and urxvt's 6 x 13 "fixed", mlterm's own 13-pixel one), without
# border, scroll bar or window operations, and with its 16 colours set to
# the VGA's, so that SGR 30-37, 40-47 and 90-97 there show the colours that
# the 24-bit printout shows. The 16 colours by ANSI number, with mlterm's
# names for them:
vga_palette="#000000 #AA0000 #00AA00 #AA5500 #0000AA #AA00AA #00AAAA #AAAAAA
#555555 #FF5555 #55FF55 #FFFF55 #5555FF #FF55FF #55FFFF #FFFFFF"
mlterm_names="black red green yellow blue magenta cyan white
hl_black hl_red hl_green hl_yellow hl_blue hl_magenta hl_cyan hl_white"
# urxvt's "fixed" is the Latin-1 font, and glyphs from a fallback font spill
# into the next cell; the Unicode one has every glyph of code page 437.
unicode_fixed="-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1"
start_terminal() {
  # The palette as options in "$@": "-color0 #000000" for urxvt, "-xrm
  # XTerm*color0: #000000" for xterm; a colour file for mlterm.
  set --
  index=0
  for colour in $vga_palette; do
    case "$terminal" in
      xterm) set -- "$@" -xrm "XTerm*color$index: $colour" ;;
      urxvt) set -- "$@" "-color$index" "$colour" ;;
    esac
    index=$((index + 1))
  done
  case "$terminal" in
    xterm)
      LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -b 0 -bw 0 -fn fixed -u8 -tn "$term" \
        -xrm 'XTerm*allowWindowOps: false' "$@" -e sh "$work/inside.sh" 2>"$work/terminal.log" &
      ;;
    urxvt)
      # urxvt neither reports its cursor style nor has a reset for it in its
      # terminfo entry, so the program leaves its cursor as the user has it:
      # here an underline, which leaves the cell under it to be seen.
      LC_ALL=C.UTF-8 urxvt -geometry 80x25+0+0 -b 0 -bw 0 -fn "$unicode_fixed" +sb -sl 0 -tn "$term" "$@" \
        -xrm 'URxvt.cursorUnderline: true' -e sh "$work/inside.sh" 2>"$work/terminal.log" &
      ;;
    mlterm)
      mkdir -p "$work/.mlterm"
      set -- $mlterm_names
      for colour in $vga_palette; do
        echo "$1=$colour"
        shift
      done >"$work/.mlterm/color"
      # Its own X core font engine: the default (cairo) anti-aliases, and
      # glyphs that spill into the next cell make a cell's pixels depend on
      # the order in which cells were drawn.
      LC_ALL=C.UTF-8 HOME="$work" mlterm --geometry=80x25+0+0 --border=0 --sb=false --term="$term" \
        --type=xcore --aa=false --fontsize=13 --logmsg=false -e sh "$work/inside.sh" 2>"$work/terminal.log" &
      ;;
    *) fail "no way to start $terminal" ;;
  esac
  terminal_pid=$!
}
start_terminal
wait_for_file "$work/printed-on" 20 || { sed -n 1,5p "$work/terminal.log"; fail "$terminal did not start"; }
window=$(cat "$work/window")

# Screenshot of the window as a binary PPM.
shoot() {
  xwd -id "$window" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$1"
}

# Shoots into $1 once two shots in a row agree (the terminal has drawn it all).
shoot_settled() {
  shoot "$work/previous.ppm"
  for _ in $(seq 50); do
    sleep 0.1
    shoot "$1"
    cmp -s "$1" "$work/previous.ppm" && return
    cp "$1" "$work/previous.ppm"
  done
}

# Keys go through the XTEST extension to the window that has the focus.
press() {
  xdotool mousemove 20 20 windowfocus "$window" key space 2>/dev/null
}
# mlterm blinks only in the window that has the focus: from the start, so
# that it blinks by the time the program draws.
xdotool mousemove 20 20 windowfocus "$window" 2>/dev/null

shoot_settled "$work/on.ppm"
python3 "$cells" check-printout "$work/screen.raw" "$work/on.ppm" >"$work/report" ||
  { cat "$work/report"; fail "the plain printout does not show its colours"; }
: >"$work/go-off"
wait_for_file "$work/printed-off" 10 || fail "the second printout did not end"
shoot_settled "$work/off.ppm"

# The screenshot in $1 matches the printouts.
matches() {
  python3 "$cells" compare "$work/screen.raw" "$work/on.ppm" "$work/off.ppm" "$1" >"$work/report"
}

: >"$work/go"
# The information frame first: wait for it to replace the printout, then a key.
for _ in $(seq 100); do
  sleep 0.1
  shoot "$work/shot.ppm"
  cmp -s "$work/shot.ppm" "$work/off.ppm" || break
done
press
matched=no
for _ in $(seq 100); do
  sleep 0.1
  shoot "$work/shot.ppm"
  if matches "$work/shot.ppm"; then
    matched=yes
    break
  fi
done
[ "$matched" = yes ] || { cat "$work/report"; press; fail "viewer's cells differ from the printouts"; }
# Then for longer than a blink period of these terminals (xterm's phases
# last about 0.3 seconds, mlterm's 0.6): a steady cell that blinks shows in
# one of these.
for shot in 1 2 3 4 5 6 7 8; do
  sleep 0.2
  shoot "$work/blink$shot.ppm"
  matches "$work/blink$shot.ppm" || { cat "$work/report"; press; fail "viewer's cells differ in a later shot"; }
done
press
wait_for_file "$work/rc" 10 || fail "viewer did not end after the last key"
[ "$(cat "$work/rc")" = 0 ] || fail "viewer ended with $(cat "$work/rc")"
echo "viewer's 2000 cells match the printouts in $terminal as $term ($depth), in 9 shots over at least 1.6 seconds"

#!/bin/sh
# viewer in a real X terminal: xterm under Xvfb at 24-bit colour shows a
# screen of all 256 codes and many attributes, and its screenshot is compared
# cell by cell with a plain printout of the same cells (xterm_cells.py) in the
# same window and font. Skipped (77) where the X server or a tool is missing.
# TERM is the terminfo entry xterm announces, which decides whether the
# renderer repeats and erases (xterm carries both out whatever TERM says).
#   xterm_test.sh VIEWER SCRTOOL XTERM_CELLS_PY [TERM]
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
viewer=$(absolute "$1")
scrtool=$(absolute "$2")
cells=$(absolute "$3")
term=${4:-xterm-256color}

for tool in Xvfb xterm xwd xwdtopnm xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: skipped (scripts/packages-test installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
xterm_pid=""
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# On failure the screenshots are kept in $XTERM_TEST_KEEP, where it is set.
fail() {
  echo "FAIL: $1"
  if [ -n "$XTERM_TEST_KEEP" ]; then
    mkdir -p "$XTERM_TEST_KEEP" && cp "$work"/*.ppm "$XTERM_TEST_KEEP"/ 2>/dev/null
  fi
  exit 1
}

# Waits up to $2 seconds (in tenths) for file $1 to exist.
wait_for_file() {
  tenths=$(($2 * 10))
  while [ ! -s "$1" ] && [ "$tenths" -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
  done
  [ -s "$1" ]
}

# The X server picks a free display itself and names it on descriptor 3.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for_file "$work/display" 10; then
  echo "the X server (Xvfb) cannot start here: skipped"
  sed -n 1,5p "$work/xvfb.log"
  exit 77
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY

mkdir "$work/dir"
python3 "$cells" make-screen "$work/screen.raw" || fail "cannot make the test screen"
# As a binary screen: the cells vary too much to compress.
cp "$work/screen.raw" "$work/dir/cells.scr"
"$scrtool" info "$work/dir/cells.scr" | grep -qi binary || fail "the test screen is not taken as a binary screen"

# Inside the window: the reference printout first, then, when told, viewer.
cat >"$work/inside.sh" <<INSIDE
echo "\$WINDOWID" >"$work/window"
python3 "$cells" print "$work/screen.raw"
echo ready >"$work/printed"
while [ ! -e "$work/go" ]; do sleep 0.05; done
# xterm does not pass COLORTERM on.
cd "$work/dir" && COLORTERM=truecolor "$viewer"
echo \$? >"$work/rc"
INSIDE

# A core bitmap font with the box and block glyphs; blinking text shown as
# bold, so that a screenshot does not depend on the blink phase.
LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -b 0 -bw 0 -fn fixed -u8 -tn "$term" \
  -xrm 'XTerm*showBlinkAsBold: true' -xrm 'XTerm*allowWindowOps: false' \
  -e sh "$work/inside.sh" 2>"$work/xterm.log" &
xterm_pid=$!
wait_for_file "$work/printed" 20 || { sed -n 1,5p "$work/xterm.log"; fail "xterm did not start"; }
window=$(cat "$work/window")

# Screenshot of the window as a binary PPM.
shoot() {
  xwd -id "$window" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$1"
}

# The printout, once two shots in a row agree (xterm has drawn it all).
shoot "$work/previous.ppm"
for _ in $(seq 50); do
  sleep 0.1
  shoot "$work/reference.ppm"
  cmp -s "$work/reference.ppm" "$work/previous.ppm" && break
  cp "$work/reference.ppm" "$work/previous.ppm"
done

# Keys go through the XTEST extension to the window that has the focus.
press() {
  xdotool mousemove 20 20 windowfocus "$window" key space 2>/dev/null
}

: >"$work/go"
# The information frame first: wait for it to replace the printout, then a key.
for _ in $(seq 100); do
  sleep 0.1
  shoot "$work/shot.ppm"
  cmp -s "$work/shot.ppm" "$work/reference.ppm" || break
done
press
matched=no
for _ in $(seq 100); do
  sleep 0.1
  shoot "$work/shot.ppm"
  if python3 "$cells" compare "$work/reference.ppm" "$work/shot.ppm" >"$work/report"; then
    matched=yes
    break
  fi
done
press
[ "$matched" = yes ] || { cat "$work/report"; fail "viewer's cells differ from the printout"; }
wait_for_file "$work/rc" 10 || fail "viewer did not end after the last key"
[ "$(cat "$work/rc")" = 0 ] || fail "viewer ended with $(cat "$work/rc")"
echo "viewer's 2000 cells match the printout in xterm as $term"

#!/bin/sh
# scrtool view showing pixels in a real terminal under Xvfb: an XBin piece
# with its own font and palette (40 x 60 cells of 8 x 12 pixels), taller than
# the window, shown by xterm as a VT340 (sixel), by mlterm (sixel) or by
# kitty (its graphics protocol). A
# screenshot of the picture's rows is compared with scrtool png of the same
# rows at the scale the view chose (the largest at which the width fits),
# pixel for pixel, each colour within the rounding of sixel's percent; then
# again after j has scrolled a row; then q, exit code 0, and the terminal's
# settings as they were; then scrtool ansi on a piece that fits the window
# whole, against png at the largest scale at which it fits, and on the tall
# piece, whose last rows the window shows at the end. Skipped (77) where the
# X server or a tool is missing.
#   view_pixels_test.sh SCRTOOL TERMINAL
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
scrtool=$(absolute "$1")
terminal=$2

. "$(dirname "$0")/../support/x11_lib.sh"
require_tools Xvfb "$terminal" xwd xwdtopnm pngtopnm xdotool python3

fail() {
  echo "FAIL: $1"
  exit 1
}

start_x_server 1024x768x24

# The piece: its own palette (flag 1) and font (flag 2), glyphs no ROM has.
python3 - "$work/own.xb" <<'PYTHON'
import struct, sys
width, height, font_height = 40, 60, 12
palette = bytes(c for i in range(16) for c in ((i * 13) % 64, (i * 29) % 64, (63 - i * 4) % 64))
font = bytes(((code * 37 + y * 11) ^ (0x81 if y in (0, font_height - 1) else 0)) & 0xFF
             for code in range(256) for y in range(font_height))
cells = bytearray()
for row in range(height):
    for column in range(width):
        cells += bytes([0x20 + (row * width + column) % 0xDF, (row * 16 + column) % 256])
with open(sys.argv[1], "wb") as out:
    out.write(b"XBIN\x1a" + struct.pack("<HHBB", width, height, font_height, 0x03) + palette + font + bytes(cells))
PYTHON

# A piece that fits the window whole, for ansi: 20 x 10 cells of the same font.
python3 - "$work/own.xb" "$work/small.xb" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
width, height, font_height = 20, 10, 12
head = 11 + 48 + 256 * font_height
cells = b"".join(data[head + row * 80:head + row * 80 + width * 2] for row in range(height))
with open(sys.argv[2], "wb") as out:
    out.write(b"XBIN\x1a" + struct.pack("<HHBB", width, height, font_height, 0x03) + data[11:head] + cells)
PYTHON

cat >"$work/inside.sh" <<INSIDE
echo "\$WINDOWID" >"$work/window"
stty -g >"$work/before"
"$scrtool" view "$work/own.xb"
echo \$? >"$work/code"
stty -g >"$work/after"
echo done >"$work/rc"
while [ ! -e "$work/ansi" ]; do sleep 0.05; done
printf '\033[H\033[2J'
"$scrtool" ansi "$work/small.xb"
echo \$? >"$work/ansi-code"
while [ ! -e "$work/ansi-tall" ]; do sleep 0.05; done
printf '\033[H\033[2J'
"$scrtool" ansi "$work/own.xb"
echo \$? >"$work/ansi-tall-code"
sleep 30
INSIDE

# Each terminal with a window of whole cells and no border, wide enough for scale 2.
case "$terminal" in
  xterm)
    columns=110 rows=45
    xterm -geometry ${columns}x${rows}+0+0 -b 0 -bw 0 -fn fixed -ti vt340 \
      -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
      -e sh "$work/inside.sh" 2>"$work/terminal.log" &
    ;;
  mlterm)
    columns=70 rows=30
    mlterm --geometry ${columns}x${rows}+0+0 --border=0 -e sh "$work/inside.sh" 2>"$work/terminal.log" &
    ;;
  kitty)
    columns=80 rows=30
    kitty --config NONE -o remember_window_size=no -o initial_window_width=${columns}c \
      -o initial_window_height=${rows}c -o window_padding_width=0 -o placement_strategy=top-left \
      -o allow_remote_control=no sh "$work/inside.sh" 2>"$work/terminal.log" &
    ;;
  *) fail "no such terminal here: $terminal" ;;
esac
terminal_pid=$!
if ! wait_for_file "$work/window" 20; then
  # kitty draws with OpenGL 3.3, which an X server may lack.
  if [ "$terminal" = kitty ]; then
    echo "kitty cannot start under this X server: skipped"
    sed -n 1,5p "$work/terminal.log"
    exit 77
  fi
  fail "$terminal did not start"
fi
window=$(cat "$work/window")

shoot() {
  xwd -id "$window" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$1"
}

# Compares the top left of screenshot $1 (a window of $columns x $rows
# cells) with PNG $2; prints what differs. Colours within 3 of each other are
# alike: sixel gives colours in percent.
compare() {
  pngtopnm "$2" >"$work/want.ppm" 2>/dev/null || return 1
  python3 - "$1" "$work/want.ppm" "${3:-0}" <<'PYTHON'
import sys
def read(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace(): at += 1
        start = at
        while not data[at:at + 1].isspace(): at += 1
        fields.append(data[start:at])
    return int(fields[1]), int(fields[2]), data[at + 1:]
shot_width, shot_height, shot = read(sys.argv[1])
width, height, want = read(sys.argv[2])
# From png's row `offset` on: the screen shows the end of a picture taller than it.
offset = int(sys.argv[3])
want = want[offset * width * 3:]
height -= offset
if width > shot_width or height > shot_height:
    print("the picture %dx%d is larger than the window %dx%d" % (width, height, shot_width, shot_height))
    sys.exit(1)
wrong = 0
first = None
for y in range(height):
    for x in range(width):
        a = shot[(y * shot_width + x) * 3:(y * shot_width + x) * 3 + 3]
        b = want[(y * width + x) * 3:(y * width + x) * 3 + 3]
        if any(abs(a[i] - b[i]) > 3 for i in range(3)):
            wrong += 1
            first = first or (x, y, tuple(a), tuple(b))
if wrong:
    print("%d of %d pixels differ; the first at %s: shown %s, png %s" % (wrong, width * height, first[:2], first[2], first[3]))
    sys.exit(1)
print("%dx%d pixels alike" % (width, height))
PYTHON
}

shoot "$work/first.ppm"
read_size() { head -c 64 "$1" | tr -s ' \n' '  ' | cut -d' ' -f2,3; }
set -- $(read_size "$work/first.ppm")
cell_width=$(($1 / columns))
cell_height=$(($2 / rows))
# The documented choice: the largest scale at which the piece's width fits;
# as many of its rows as fit above the status line.
scale=$((columns * cell_width / (40 * 8)))
[ "$scale" -ge 1 ] || fail "the test's window is too narrow for pixels"
[ "$scale" -le 8 ] || scale=8
view_rows=$(((rows - 1) * cell_height / (12 * scale)))
echo "$terminal: cells of ${cell_width}x${cell_height} pixels, scale $scale, $view_rows rows of the piece"

# Waits up to $1 tenths of a second for the window to show png's picture of rows $2 on.
expect_picture() {
  "$scrtool" png "$work/own.xb" --rows "$2,$view_rows" --scale "$scale" -o "$work/want.png" || fail "png failed"
  for _ in $(seq "$1"); do
    shoot "$work/shot.ppm"
    compare "$work/shot.ppm" "$work/want.png" >"$work/report" && return
    sleep 0.1
  done
  cat "$work/report"
  fail "$3"
}
expect_picture 100 0 "view's picture differs from png's"
cat "$work/report"

press() {
  xdotool mousemove 20 20 windowfocus "$window" key "$1" 2>/dev/null
}
press j
expect_picture 50 1 "after j, view's picture differs from png's of rows 1 on"
cat "$work/report"
press q
wait_for_file "$work/rc" 10 || fail "view did not end after q"
[ "$(cat "$work/code")" = 0 ] || fail "view ended with $(cat "$work/code")"
cmp -s "$work/before" "$work/after" || fail "the terminal's settings changed"

# ansi: the small piece whole, at the largest scale at which all of it fits, from the top left.
: >"$work/ansi"
wait_for_file "$work/ansi-code" 10 || fail "ansi did not end"
[ "$(cat "$work/ansi-code")" = 0 ] || fail "ansi ended with $(cat "$work/ansi-code")"
scale=$((columns * cell_width / (20 * 8)))
tall=$(((rows - 1) * cell_height / (10 * 12)))
[ "$tall" -lt "$scale" ] && scale=$tall
[ "$scale" -le 8 ] || scale=8
"$scrtool" png "$work/small.xb" --scale "$scale" -o "$work/want.png" || fail "png failed"
for _ in $(seq 50); do
  shoot "$work/shot.ppm"
  compare "$work/shot.ppm" "$work/want.png" >"$work/report" && break
  sleep 0.1
done
cat "$work/report"
compare "$work/shot.ppm" "$work/want.png" >/dev/null || fail "ansi's picture differs from png's at scale $scale"

# ansi on the tall piece: bands of the window's rows above the prompt's, at
# the scale at which its width fits; at the end the window shows the
# picture's last pixel rows down to the line above the cursor's.
: >"$work/ansi-tall"
wait_for_file "$work/ansi-tall-code" 10 || fail "ansi did not end on the tall piece"
[ "$(cat "$work/ansi-tall-code")" = 0 ] || fail "ansi ended with $(cat "$work/ansi-tall-code") on the tall piece"
scale=$((columns * cell_width / (40 * 8)))
[ "$scale" -le 8 ] || scale=8
height=$((60 * 12 * scale))
band=$(((rows - 1) * cell_height))
last_top=$(((height - 1) / band * band))
last_rows=$(((height - last_top + cell_height - 1) / cell_height))
first_shown=$((last_top - (rows - 1 - last_rows) * cell_height))
[ "$first_shown" -ge 0 ] || first_shown=0
"$scrtool" png "$work/own.xb" --scale "$scale" -o "$work/want.png" || fail "png failed"
for _ in $(seq 50); do
  shoot "$work/shot.ppm"
  compare "$work/shot.ppm" "$work/want.png" "$first_shown" >"$work/report" && break
  sleep 0.1
done
cat "$work/report"
compare "$work/shot.ppm" "$work/want.png" "$first_shown" >/dev/null ||
  fail "ansi's tall picture differs from png's from pixel row $first_shown at scale $scale"
echo "view showed the piece in its own font in $terminal as png draws it, before and after a scroll, and ansi a small and a tall one"

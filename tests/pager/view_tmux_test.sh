#!/bin/sh
# scrtool view end to end in a real terminal (tmux): the folder's list, Enter,
# keys that scroll, n, q back to the list and q out, exit code 0, and the
# terminal given back (settings, the normal screen, mouse reports off); a
# piece on standard input with the keys from the terminal, and one over 1 MiB;
# a file over the read limit; q and Ctrl-C while 32 MB of erases load;
# SIGTERM and Ctrl-C; an archive listed beside a folder's files, entered as a
# folder and left with q and Backspace, an archive named alone, and a member.
# Usage: view_tmux_test.sh SCRTOOL. Exit 77 (skipped) without tmux.
set -u
scrtool=$1
socket="screenshow-view-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

# Two pieces made here: 60 numbered rows, and 5.
mkdir "$work/pack"
row=0
while [ $row -lt 60 ]; do
  printf '\033[1;3%dmLine %03d of the tall piece\033[0m\r\n' $((row % 7 + 1)) $row
  row=$((row + 1))
done >"$work/pack/a-tall.ans"
printf 'Short piece, row %d\r\n' 1 2 3 4 5 >"$work/pack/b-short.ans"

flag() { tmux -L "$socket" display-message -p -t "$session" "#{$1}"; }

start_session list "$work/pack" "$scrtool" view
wait_for_text "a-tall.ans                ANSI         80x60" || fail "no list"
screen | grep -F -q "b-short.ans               ANSI         80x5" || fail "the second piece is not listed"
[ "$(flag alternate_on)" = 1 ] || fail "not on the alternate screen"
[ "$(flag mouse_sgr_flag)" = 1 ] || fail "SGR mouse reports are off while it runs"
press Enter
wait_for_text "a-tall.ans  1/2  rows 1-29 of 60" || fail "Enter did not open the first piece"
screen | head -1 | grep -F -q "Line 000" || fail "the piece does not start at its top"
press j j
wait_for_text "rows 3-31 of 60" || fail "j did not scroll"
screen | head -1 | grep -F -q "Line 002" || fail "the top row is not the third"
press Space
wait_for_text "rows 32-60 of 60" || fail "Space did not go a screen down"
press g
wait_for_text "rows 1-29 of 60" || fail "g did not go to the top"
press n
wait_for_text "b-short.ans  2/2  rows 1-5 of 5" || fail "n did not open the next piece"
press q
wait_for_text "b-short.ans  2/2  Enter opens" || fail "q did not go back to the list"
press q
expect_end 0
[ "$(flag alternate_on)" = 0 ] || fail "the alternate screen was not left"
[ "$(flag mouse_sgr_flag)" = 0 ] || fail "SGR mouse reports were left on"
[ "$(flag mouse_any_flag)" = 0 ] || fail "mouse reports were left on"
[ "$(flag cursor_flag)" = 1 ] || fail "the cursor was left hidden"
screen | grep -F -q "Line 0" && fail "the picture was left on the normal screen"

# A piece on standard input, keys from the terminal.
start_session pipe "$work/pack" sh -c "cat a-tall.ans | '$scrtool' view -"
wait_for_text "standard input  1/1  rows 1-29 of 60" || fail "the piece on standard input is not shown"
press G
wait_for_text "rows 32-60 of 60" || fail "G did not reach the bottom"
press q
expect_end 0

# Over 1 MiB on standard input (7000 rows of one colour a cell): read by the
# loader, to its limit, as info and png read it.
python3 -c "
import sys
row = ''.join('\033[3%dmx' % (c % 7 + 1) for c in range(30))
sys.stdout.write(''.join('Row %04d %s\033[0m\r\n' % (r, row) for r in range(7000)))" >"$work/big.ans"
[ "$(wc -c <"$work/big.ans")" -gt 1048576 ] || fail "the big piece is not over 1 MiB"
start_session bigpipe "$work/pack" sh -c "cat '$work/big.ans' | '$scrtool' view -"
wait_for_text "standard input  1/1  rows 1-29 of 7000" || fail "a piece over 1 MiB on standard input is not shown"
press q
expect_end 0

# A file over the read limit: its size and the limit on the status line, and q ends with 0.
: >"$work/pack/over.ans"
truncate -s 33554433 "$work/pack/over.ans"
start_session over "$work/pack" "$scrtool" view over.ans
wait_for_text "over.ans  1/1  33554433 bytes, more than the 33554432 bytes (32 MiB) a file may have" ||
  fail "the read limit is not named"
press q
expect_end 0
rm "$work/pack/over.ans"

# q and Ctrl-C typed as soon as view runs, while 32 MB of erases (the slowest
# pattern the bench knows) are read: each is answered once the read is done,
# with 0 and 130 and the terminal given back.
python3 -c "
import sys
unit = b'\033[13;40H\033[J\033[1J'
sys.stdout.buffer.write(unit * (32 * 1024 * 1024 // len(unit)))" >"$work/erases.ans"
for key in q C-c; do
  start_session "erases-$key" "$work" "$scrtool" view erases.ans
  program_pid >/dev/null
  press "$key"
  case $key in q) expect_end 0 ;; *) expect_end 130 ;; esac
  [ "$(flag alternate_on)" = 0 ] || fail "$key during the read left the alternate screen on"
  [ "$(flag mouse_sgr_flag)" = 0 ] || fail "$key during the read left mouse reports on"
done

# '-' with the terminal on standard input: refused, since the keys would be read as the piece.
start_session tty "$work/pack" "$scrtool" view -
expect_end 1
wait_for_text "standard input is the terminal" || fail "'-' on a terminal was not refused"

# SIGTERM: the terminal given back on the way out.
start_session term "$work/pack" "$scrtool" view a-tall.ans
wait_for_text "rows 1-29 of 60" || fail "the piece is not shown"
kill -TERM "$(program_pid)"
expect_end 143
[ "$(flag alternate_on)" = 0 ] || fail "SIGTERM left the alternate screen on"
[ "$(flag mouse_sgr_flag)" = 0 ] || fail "SIGTERM left mouse reports on"

# Ctrl-C.
start_session interrupt "$work/pack" "$scrtool" view a-tall.ans
wait_for_text "rows 1-29 of 60" || fail "the piece is not shown"
press C-c
expect_end 130
[ "$(flag alternate_on)" = 0 ] || fail "Ctrl-C left the alternate screen on"

# Ctrl-Z in an interactive shell: the normal screen back while stopped; fg draws the screen again.
session=jobs
new_tmux_session jobs "$work/pack" "env TERM=xterm-256color PS1='prompt> ' sh -i" || fail "tmux did not start"
wait_for_text "prompt>" || fail "no shell prompt"
tmux -L "$socket" send-keys -t jobs "'$scrtool' view a-tall.ans" Enter
wait_for_text "rows 1-29 of 60" || fail "the piece is not shown from the shell"
press j
wait_for_text "rows 2-30 of 60" || fail "j did not scroll"
press C-z
wait_for_match "Stopped|stopped" || fail "Ctrl-Z did not stop view"
[ "$(flag alternate_on)" = 0 ] || fail "stopped with the alternate screen on"
[ "$(flag mouse_sgr_flag)" = 0 ] || fail "stopped with mouse reports on"
press fg Enter
wait_for_text "rows 2-30 of 60" || fail "fg did not draw the screen again"
[ "$(flag alternate_on)" = 1 ] || fail "fg did not take the alternate screen again"
screen | head -1 | grep -F -q "Line 001" || fail "fg did not draw the picture where it was"
press q
wait_for_text "prompt>" || fail "q after fg did not end view"
[ "$(flag alternate_on)" = 0 ] || fail "q after fg left the alternate screen on"

# An archive in a folder: listed beside the files, Enter opens it as a folder,
# q and Backspace go back up to the folder's list, on the archive's row.
mkdir "$work/packs"
cp "$work/pack/b-short.ans" "$work/packs/"
(cd "$work/pack" && zip -q "$work/packs/p.zip" a-tall.ans b-short.ans) || fail "zip failed"
start_session archive "$work/packs" "$scrtool" view
wait_for_text "p.zip                     archive" || fail "the archive is not listed"
screen | grep -F -q "b-short.ans               ANSI         80x5" || fail "the folder's file is not listed beside it"
press Enter
wait_for_text "b-short.ans  1/2  rows 1-5 of 5" || fail "Enter did not open the folder's piece"
press n
sleep 0.3
screen | grep -F -q "b-short.ans  1/2  rows 1-5 of 5" || fail "n opened the archive as a piece"
press q
wait_for_text "b-short.ans  1/2  Enter opens" || fail "q did not go back to the folder's list"
press Down Enter
wait_for_text "a-tall.ans  1/2  Enter opens, ? help, Backspace or q goes back up" || fail "Enter did not open the archive"
screen | grep -F -q "b-short.ans               ANSI         80x5" || fail "the archive's second member is not listed"
press Enter
wait_for_text "a-tall.ans  1/2  rows 1-29 of 60" || fail "Enter did not open the archive's member"
screen | head -1 | grep -F -q "Line 000" || fail "the member does not start at its top"
press n
wait_for_text "b-short.ans  2/2  rows 1-5 of 5" || fail "n did not open the archive's next member"
press q
wait_for_text "b-short.ans  2/2  Enter opens, ? help, Backspace or q goes back up" || fail "q did not go back to the archive's list"
press BSpace
wait_for_text "p.zip  2/2  Enter opens, ? help, q quits" || fail "Backspace did not go back up to the folder"
press Enter
wait_for_text "a-tall.ans  1/2  Enter opens, ? help, Backspace" || fail "Enter did not open the archive again"
press q
wait_for_text "p.zip  2/2  Enter opens, ? help, q quits" || fail "q did not go back up to the folder"
press q
expect_end 0

# An archive named alone is listed as a folder; q quits.
start_session archive-alone "$work/packs" "$scrtool" view p.zip
wait_for_text "a-tall.ans  1/2  Enter opens, ? help, q quits" || fail "view p.zip does not list its members"
press q
expect_end 0

# One member named as ARCHIVE:NAME.
start_session archive-member "$work/packs" "$scrtool" view p.zip:a-tall.ans
wait_for_text "a-tall.ans  1/1  rows 1-29 of 60" || fail "view p.zip:a-tall.ans does not show the member"
press q
expect_end 0

# A folder without art says so and ends with 0, without taking the terminal.
mkdir "$work/empty"
printf 'no art\001\002' >"$work/empty/notes.dat"
start_session empty "$work/empty" "$scrtool" view
expect_end 0
wait_for_text "no art or screen images here" || fail "the empty folder was not named"
echo "passed"

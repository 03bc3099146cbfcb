#!/bin/bash
# The three programs keep a Unix program's manners:
# - --version prints "NAME VERSION" and --help a usage, exit code 0, and a
#   full standard output is an error; demo and viewer ignore any other
#   argument (they still need a terminal);
# - scrtool reads standard input for a FILE of "-" and writes standard
#   output for -o -, in every command;
# - --opt=VALUE does what --opt VALUE does, and -- ends the options;
# - every message is one line "scrtool: FILE: message" or "scrtool: message",
#   with exit code 1 for a file and 2 for the command line (one table).
# Usage: unix_manners_test.sh BIN_DIR SAMPLES_DIR FIXTURES_DIR VERSION
set -u
bin=$1
samples=$2
fixtures=$3
version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
S=$bin/scrtool
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
cp "$samples"/* "$fixtures"/*.screen "$work/"
cd "$work" || exit 1

# ---- --version and --help ----
for program in demo viewer scrtool; do
  out=$("$bin/$program" --version 2>"$work/err")
  status=$?
  [ $status -eq 0 ] && [ "$out" = "$program $version" ] && [ ! -s "$work/err" ] ||
    fail "$program --version: exit status $status, '$out', $(cat "$work/err")"
  out=$("$bin/$program" --help 2>"$work/err")
  status=$?
  [ $status -eq 0 ] && [ -n "$out" ] && [ ! -s "$work/err" ] || fail "$program --help: exit status $status"
  case $out in *"Usage:"* | "scrtool: "*) ;; *) fail "$program --help gives no usage: $out" ;; esac
  # -h is the same help, in every program.
  short=$("$bin/$program" -h 2>"$work/err")
  status=$?
  [ $status -eq 0 ] && [ "$short" = "$out" ] && [ ! -s "$work/err" ] ||
    fail "$program -h: exit status $status, not the text of --help: $(head -c 200 "$work/err")"
  if [ -w /dev/full ]; then
    "$bin/$program" --version >/dev/full 2>"$work/err"
    status=$?
    [ $status -eq 1 ] && grep -qE "^$program: .*(standard output|write error)" "$work/err" ||
      fail "$program --version >/dev/full: exit status $status, $(cat "$work/err")"
  fi
done
for program in demo viewer; do
  # Any other argument leaves the program as it was: it needs its terminal.
  "$bin/$program" --bogus </dev/null >"$work/out" 2>"$work/err"
  status=$?
  [ $status -eq 1 ] && grep -q "^$program: needs a terminal" "$work/err" ||
    fail "$program --bogus: exit status $status, $(cat "$work/err")"
done

# ---- "-" is standard input, -o - standard output ----
# Each line: a command whose output is checked by the line's grep pattern.
check() {
  local what=$1 pattern=$2
  local out
  out=$(bash -c "set -o pipefail; $what" 2>"$work/err")
  local status=$?
  if [ $status -ne 0 ] || ! printf '%s\n' "$out" | grep -qE -- "$pattern"; then
    fail "$what: exit status $status, '$(printf '%s' "$out" | head -c 200)', $(head -c 300 "$work/err")"
  fi
}
check "$S info - <sunset.scr" '^-: compressed screen, rotated, 984 bytes$'
check "cat notice.blk | $S info -" '^-: compressed block, plain, .* bytes$'
check "$S decode sunset.scr notice.blk -o - | $S info -" '^-: binary screen, 4000 bytes$'
check "$S decode - notice.blk -o - <sunset.scr | cmp - composed.scr && echo same" '^same$'
check "$S encode - -o - <notice.screen | $S info -" '^-: compressed block'
check "$S encode --raw - -o - <composed.scr | $S info -" '^-: compressed screen, plain'
check "$S source - -o - <notice.blk" '^block plain '
check "$S ansi --depth 16 - <sunset.scr | wc -l" '^25$'
check "$S ansi --cp437 - <sunset.scr | head -c 4 | od -An -c" '^ +033'
check "$S png - -o - <sunset.scr | head -c 8 | od -An -tx1" '^ 89 50 4e 47 0d 0a 1a 0a$'

# ---- --opt=VALUE and -- ----
same() {
  local one=$1 two=$2 output=$3
  bash -c "$one" 2>"$work/err" && mv "$output" "$work/first" && bash -c "$two" 2>>"$work/err" &&
    cmp -s "$work/first" "$output" || fail "'$one' and '$two' differ: $(cat "$work/err")"
}
same "$S png --scale=2 --font=vga9 sunset.scr -o x.png" \
  "$S png --scale 2 --font vga9 sunset.scr -o x.png" x.png
same "$S encode --raw --block=10,5,20,4 composed.scr -o part.blk" \
  "$S encode --raw --block 10,5,20,4 composed.scr -o part.blk" part.blk
same "$S ansi --depth=256 sunset.scr >t.txt" "$S ansi --depth 256 sunset.scr >t.txt" t.txt
cp sunset.scr ./-o.scr
check "$S info -- -o.scr" '^-o.scr: compressed screen'
check "$S decode notice.blk -o out.scr -- -o.scr && $S info out.scr" '^out.scr: binary screen'

# ---- one form for every message: exit code, then the whole line ----
printf 'not an image' >junk.scr
mkdir -p folder.scr
while IFS='|' read -r code expected arguments; do
  [ -n "$code" ] || continue
  eval "set -- $arguments"
  "$S" "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  lines=$(wc -l <"$work/err")
  message=$(head -n 1 "$work/err")
  if [ $status -ne "$code" ] || [ "$lines" -ne 1 ] || [[ ! $message =~ ^scrtool:\ [^\ ] ]] ||
    [[ ! $message =~ ^$expected ]]; then
    fail "scrtool $arguments: exit status $status (not $code), $lines lines: $(cat "$work/err")"
  fi
done <<'CASES'
2|scrtool: no command given; try 'scrtool --help'$|
2|scrtool: unknown command 'bogus'; try 'scrtool --help'$|bogus
2|scrtool: unknown command '--bogus'; try 'scrtool --help'$|--bogus
2|scrtool: no file given; try 'scrtool info --help'$|info
2|scrtool: unknown option '--bogus'; try 'scrtool info --help'$|info --bogus sunset.scr
2|scrtool: missing -o OUT; try 'scrtool decode --help'$|decode sunset.scr
2|scrtool: -o needs a file name; try 'scrtool decode --help'$|decode sunset.scr -o
2|scrtool: --scale needs a whole number from 1 to 8; try 'scrtool png --help'$|png --scale=0 sunset.scr -o x.png
2|scrtool: --font needs vga8 or vga9, ega8 or ega9, cga8 or cga9; try 'scrtool png --help'$|png --font= sunset.scr -o x.png
2|scrtool: one file only, 2 given; try 'scrtool encode --help'$|encode notice.screen sunset.scr -o x.blk
1|scrtool: nosuch.scr: cannot open: No such file or directory$|info nosuch.scr
1|scrtool: nosuch.scr: cannot open|decode sunset.scr nosuch.scr -o x.scr
1|scrtool: junk.scr: not a screen image nor art|decode junk.scr -o x.scr
1|scrtool: junk.scr: not a screen image nor art|png junk.scr -o x.png
1|scrtool: junk.scr: not a screen image nor art|source junk.scr -o x.screen
1|scrtool: folder.scr: |info folder.scr
1|scrtool: broken.screen:[0-9]+:[0-9]+: |encode broken.screen -o x.blk
1|scrtool: no/such/folder/x.scr: |decode sunset.scr -o no/such/folder/x.scr
1|scrtool: sunset.scr: not a folder$|png --each notice.blk -d sunset.scr
1|scrtool: --help: cannot open|info -- --help
CASES

echo "unix_manners_test: $failures failed"
[ "$failures" -eq 0 ]

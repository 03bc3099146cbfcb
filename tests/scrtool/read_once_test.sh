#!/bin/bash
# Every command reads each of its inputs once: one open of the file, by the
# loader, whatever the command and its options (--mono, --each, several
# screens composed, art, a text source). Counted with strace.
# Usage: read_once_test.sh SCRTOOL SAMPLES_DIR
set -u
S=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
cp "$samples"/sunset.scr "$samples"/notice.blk "$work/"
cd "$work" || exit 1
printf '\033[1;31mHello\033[0m\r\n\033[44mthere\r\n' >art.ans
"$S" source sunset.scr -o sunset.screen 2>/dev/null || fail "making the source"
"$S" decode sunset.scr -o sunset.bin 2>/dev/null || fail "making the raw screen"

# Each case: the files it reads, then the command line.
cases=(
  "sunset.scr|info sunset.scr"
  "sunset.scr|info --json sunset.scr"
  "sunset.scr|png sunset.scr -o out.png"
  "sunset.scr|png --mono sunset.scr -o out.png"
  "sunset.scr notice.blk|png --each sunset.scr notice.blk -d gallery"
  "art.ans|png art.ans -o art.png"
  "sunset.scr|html sunset.scr -o out.html"
  "sunset.scr art.ans|html --each sunset.scr art.ans -d pages"
  "sunset.scr|ansi --depth 16 sunset.scr"
  "sunset.scr|ansi --mono --depth mono sunset.scr"
  "sunset.scr|ansi --cp437 sunset.scr"
  "art.ans|ansi --depth 256 art.ans"
  "sunset.scr|decode --mono sunset.scr -o out.bin"
  "sunset.scr notice.blk|decode sunset.scr notice.blk -o out.bin"
  "art.ans|decode art.ans -o out.bin"
  "sunset.scr|source sunset.scr -o out.screen"
  "art.ans|source art.ans -o out.screen"
  "sunset.screen|encode sunset.screen -o out.scr"
  "art.ans|encode art.ans -o out.scr"
  "sunset.bin|encode --raw sunset.bin -o out.scr"
)
for entry in "${cases[@]}"; do
  files=${entry%%|*}
  command=${entry#*|}
  # LeakSanitizer cannot run under ptrace: the sanitizer build leaves leaks to the other tests.
  # shellcheck disable=SC2086
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -e trace=openat,open -o trace.txt "$S" $command >/dev/null 2>err.txt ||
    fail "$command: exit status $?: $(cat err.txt)"
  for file in $files; do
    opens=$(grep -F "\"$file\"" trace.txt | grep -c -v ' = -1 ')
    [ "$opens" = 1 ] || fail "$command: $file opened $opens times"
  done
done

[ $failures -eq 0 ] && echo "every input read once"
exit $((failures > 0))

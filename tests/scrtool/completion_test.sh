#!/bin/bash
# The bash completion that the build makes offers, run in bash: every command
# that scrtool --help names, every option that each command's --help names,
# the names --depth and --font take, folders after -d, and file names, also
# after --; an archive's members after ARCHIVE:, as bash splits the line at
# ':', those with a control character in their name left out.
# Usage: completion_test.sh BUILD_DIR
set -u
build=$1
scrtool=$build/bin/scrtool
completion=$build/completion/scrtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
[ -s "$completion" ] || { echo "FAILED: no $completion" >&2; exit 1; }
# shellcheck source=/dev/null
source "$completion"

# What the completion offers for the words given, the last the one being
# completed, one a line, sorted.
offers() {
  COMP_WORDS=(scrtool "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _scrtool
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}
expect_offers() {
  local expected=$1
  shift
  local got
  got=$(offers "$@" | tr '\n' ' ')
  [ "$got" = "$expected " ] || fail "scrtool $*<TAB> offers '$got', not '$expected'"
}

# Every command of the help, and every option of each command's help.
commands=$("$scrtool" --help | sed -n 's/^  scrtool \([a-z0-9]*\) .*/\1/p' | LC_ALL=C sort -u)
[ "$(echo "$commands" | wc -w)" -ge 6 ] || fail "the help names only: $commands"
offered=$(offers "")
for command in $commands --help --version; do
  echo "$offered" | grep -qx -- "$command" || fail "the command $command is not offered"
  [ "$(offers "${command:0:2}" | grep -cx -- "$command")" -eq 1 ] || fail "$command is not offered for ${command:0:2}"
done
for command in $commands; do
  options=$("$scrtool" "$command" --help | sed -n 's/^  \(-[-a-z0-9]*\).*/\1/p')
  offered=$(offers "$command" "-")
  for option in $options --help; do
    echo "$offered" | grep -qx -- "$option" || fail "scrtool $command - does not offer $option"
  done
done

# Values, folders and files.
cd "$work" || exit 1
touch sunset.scr notice.blk ./-o.scr
mkdir pictures
expect_offers "16 256 mono truecolor" ansi --depth ""
expect_offers "truecolor" ansi --mono --depth t
expect_offers "vga8 vga9" png --font v
expect_offers "" png --scale ""
expect_offers "sunset.scr" info su
expect_offers "pictures" png --each sunset.scr -d ""
expect_offers "notice.blk" decode sunset.scr -o no
expect_offers "-o.scr" info -- -
expect_offers "--each" png --ea

# An archive's members: bash splits "pack.zip:D" into pack.zip, ':' and D,
# so the completion reads the word from the line and offers what follows its ':'.
python3 -c '
import zipfile
with zipfile.ZipFile("pack.zip", "w") as z:
    for name in ("a.ans", "DIR/b.ans", "evil\x1b[2J.ans", "DIR/c d.ans"):
        z.writestr(name, "x")
'
member_offers() {
  local line=$1
  shift
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMP_WORDBREAKS=$' \t\n"'"'"'><=;|&(:'
  COMP_WORDS=("$build/bin/scrtool" "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _scrtool
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' '|'
  unset COMP_LINE COMP_POINT
}
got=$(member_offers "scrtool info pack.zip:" info pack.zip : "")
[ "$got" = "DIR/b.ans|DIR/c d.ans|a.ans|" ] || fail "scrtool info pack.zip:<TAB> offers '$got'"
got=$(member_offers "scrtool png pack.zip:DIR/b" png pack.zip : DIR/b)
[ "$got" = "DIR/b.ans|" ] || fail "scrtool png pack.zip:DIR/b<TAB> offers '$got'"
got=$(member_offers "scrtool info sunset.scr:" info sunset.scr : "")
[ "$got" = "|" ] || fail "a file that is no archive offers members: '$got'"

echo "completion_test: $failures failed"
[ "$failures" -eq 0 ]

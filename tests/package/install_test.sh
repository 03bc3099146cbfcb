#!/bin/sh
# cmake --install puts the three programs, a manual page for each, the manual
# page of the .screen source, the sample images, the licence, the changelog
# and the bash completion under the prefix, and the installed scrtool runs
# there; with --strip the programs are stripped.
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "install_test: $*" >&2
  exit 1
}

for program in demo viewer scrtool; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
  page="$prefix/share/man/man1/$program.1"
  [ -s "$page" ] || fail "share/man/man1/$program.1 is missing or empty"
  head -n 1 "$page" | grep -q "^\.TH $(echo "$program" | tr a-z A-Z) 1 " || fail "$program.1 does not start with its .TH line"
done
page="$prefix/share/man/man5/screen-source.5"
[ -s "$page" ] || fail "share/man/man5/screen-source.5 is missing or empty"
head -n 1 "$page" | grep -q '^\.TH SCREEN-SOURCE 5 ' || fail "screen-source.5 does not start with its .TH line"
grep -q 'screen\\-source (5)' "$prefix/share/man/man1/scrtool.1" || fail "scrtool.1 does not refer to screen-source(5)"
if command -v man >/dev/null; then
  # The page as man shows it from the installed manual path.
  MANPATH="$prefix/share/man" MANWIDTH=80 man 5 screen-source 2>/dev/null | grep -q 'ATTRIBUTES INSTEAD OF COLOURS' ||
    fail "man 5 screen-source does not show the installed page"
fi
for sample in sunset.scr palette.scr notice.blk badge.blk composed.scr; do
  [ -s "$prefix/share/screenshow/samples/$sample" ] || fail "share/screenshow/samples/$sample is missing"
done

info=$("$prefix/bin/scrtool" info "$prefix/share/screenshow/samples/sunset.scr")
case $info in
  *"compressed screen, rotated"*) ;;
  *) fail "the installed scrtool says: $info" ;;
esac

[ -s "$prefix/share/bash-completion/completions/scrtool" ] || fail "share/bash-completion/completions/scrtool is missing"
[ -s "$prefix/share/doc/screenshow/copyright" ] || fail "share/doc/screenshow/copyright is missing"
gzip -dc "$prefix/share/doc/screenshow/changelog.gz" | head -n 1 | grep -q '^screenshow (' ||
  fail "share/doc/screenshow/changelog.gz is not the changelog"

# The README's install line strips the programs.
if command -v file >/dev/null; then
  stripped=$(mktemp -d)
  cmake --install "$build" --prefix "$stripped" --strip >/dev/null
  for program in demo viewer scrtool; do
    kind=$(file -b "$stripped/bin/$program")
    case $kind in
      *", stripped"*) ;;
      *) rm -rf "$stripped"; fail "cmake --install --strip left bin/$program unstripped: $kind" ;;
    esac
  done
  rm -rf "$stripped"
fi

#!/bin/sh
# cpack -G DEB makes screenshow_VERSION_ARCH.deb holding the three programs in
# /usr/bin, their compressed manual pages and that of the .screen source, and
# the samples, the copyright file (the LICENSE's terms) and the changelog, and
# nothing else; the programs are stripped; its control fields name the version, a
# maintainer and the dependencies; the packaged scrtool runs from the
# unpacked tree, and so do the installed show's closing commands.
# Usage: package_test.sh CPACK BUILD_DIR VERSION
set -eu
cpack=$1
build=$2
version=$3

for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "package_test: skipped: $tool is missing (apt-get install dpkg-dev file)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package_test: $*" >&2
  exit 1
}

# Into a folder of its own, so that a cpack the user runs in the build folder
# is left alone.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/screenshow_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; }

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = screenshow ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
field Maintainer | grep -q '^[^<]\+ <[^@>]\+@[^>]\+>$' || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for package in fonts-pc libc6 libstdc++6 libdeflate0 libgif7 libfreetype6; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" || fail "Depends lacks $package: $depends"
done

# Exactly these files, under /usr.
root=$work/root
dpkg-deb -x "$deb" "$root"
expected="./usr/bin/demo
./usr/bin/scrtool
./usr/bin/viewer
./usr/share/bash-completion/completions/scrtool
./usr/share/doc/screenshow/changelog.gz
./usr/share/doc/screenshow/copyright
./usr/share/man/man1/demo.1.gz
./usr/share/man/man1/scrtool.1.gz
./usr/share/man/man1/viewer.1.gz
./usr/share/man/man5/screen-source.5.gz
./usr/share/screenshow/samples/badge.blk
./usr/share/screenshow/samples/composed.scr
./usr/share/screenshow/samples/notice.blk
./usr/share/screenshow/samples/palette.scr
./usr/share/screenshow/samples/sunset.scr"
found=$(cd "$root" && find . ! -type d | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "the package holds:
$found
instead of:
$expected"

for program in demo viewer scrtool; do
  [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
  gzip -dc "$root/usr/share/man/man1/$program.1.gz" | head -n 1 |
    grep -q "^\.TH $(echo "$program" | tr a-z A-Z) 1 " || fail "$program.1.gz is not its manual page"
done
gzip -dc "$root/usr/share/man/man5/screen-source.5.gz" | head -n 1 | grep -q '^\.TH SCREEN-SOURCE 5 ' ||
  fail "screen-source.5.gz is not the manual page of the .screen source"

for program in demo viewer scrtool; do
  file -b "$root/usr/bin/$program" | grep -q ', stripped' || fail "usr/bin/$program is not stripped"
done

# The licence: the copyright file in Debian's machine-readable form, with
# the terms of LICENSE; the changelog as kept in the clone.
copyright=$root/usr/share/doc/screenshow/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'Copyright: [0-9]* The screenshow authors' "$copyright" || fail "the copyright file names no holder"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
sed -n '/^Permission/,$p' "$source_dir/LICENSE" >"$work/terms"
sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//' >"$work/packaged-terms"
cmp -s "$work/terms" "$work/packaged-terms" || fail "the copyright file's licence is not LICENSE's"
gzip -dc "$root/usr/share/doc/screenshow/changelog.gz" | cmp -s - "$source_dir/CHANGELOG" ||
  fail "changelog.gz is not CHANGELOG"

grep -q '^complete .* scrtool$' "$root/usr/share/bash-completion/completions/scrtool" ||
  fail "the bash completion does not complete scrtool"

# The packaged scrtool runs.
help=$("$root/usr/bin/scrtool" --help) || fail "scrtool --help failed"
case $help in
  "scrtool: "*) ;;
  *) fail "scrtool --help says: $help" ;;
esac
info=$("$root/usr/bin/scrtool" info "$root/usr/share/screenshow/samples/sunset.scr") || fail "scrtool info failed"
case $info in
  *"sunset.scr: compressed screen, rotated"*) ;;
  *) fail "the packaged scrtool says: $info" ;;
esac

# The installed show's closing screen works from the package's programs as
# written: its command rows run in a home of their own with the unpacked
# /usr/bin on PATH (scrtool finds the samples beside itself); a row that
# starts viewer or demo must reach the program, which then needs a terminal.
export HOME="$work/home"
mkdir -p "$HOME"
rows=$work/closing-rows
awk '/^picture/ { on = 1; next } on && !/^\|/ { on = 0 } on' "$source_dir/demo/images/19-thanks-installed.screen" |
  sed 's/^|//; s/|$//; s/║/ /g' | LC_ALL=C grep -oE '^ {3,}(mkdir|cd|cp|scrtool|viewer|demo)( [ -~]*)?$' |
  LC_ALL=C sed -E 's/^ +//; s/  .*//' >"$rows"
[ "$(wc -l <"$rows")" -ge 4 ] || fail "the installed closing screen has only $(wc -l <"$rows") command rows"
for pass in 1 2; do
  while IFS= read -r line; do
    status=0
    (cd "$HOME" && PATH="$root/usr/bin:$PATH" sh -c "$line" </dev/null >"$work/closing-out" 2>"$work/closing-err") || status=$?
    case $line in
      *viewer | *demo)
        [ $status -eq 1 ] && grep -q ': needs a terminal: ' "$work/closing-err" ||
          fail "closing screen, from the package: '$line' did not reach the program (exit status $status): $(cat "$work/closing-err")" ;;
      *)
        [ $status -eq 0 ] || fail "closing screen, from the package: '$line' ended with exit status $status: $(cat "$work/closing-err")" ;;
    esac
  done <"$rows"
done

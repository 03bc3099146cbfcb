#!/bin/bash
# Art packs read straight from their archives, by every command:
# - each format (zip, 7z, lha, tar and its compressions) made by its tool
#   of our own small files: info, info --json, png --each and html --each on
#   the archive, and every one-file command on a member, give what the same
#   files unpacked give;
# - hostile archives (written by python's zipfile, some bytes set by hand):
#   names with ../, absolute paths and control characters stay inside the
#   output folder, plain; duplicates are kept apart as --each keeps files
#   apart; an encrypted member, a method libarchive lacks, a member past the
#   limit, an archive inside the archive and a truncated archive are each
#   named once, and the other members still read; an output never lands on
#   the archive read.
# Usage: archive_commands_test.sh SCRTOOL SAMPLES_DIR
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
cd "$work" || exit 1

# ---- our files, and each format made of them ----
mkdir u
printf '\033[1;33;44mPack\333\261\033[0m\r\nline two\r\n' >u/a.ans
printf 'FILE_ID.DIZ for the pack\r\n' >u/b.diz
head -c 320 /dev/urandom >u/c.bin
cp "$samples/sunset.scr" u/
formats="p.zip p.7z p.lzh p.tar p.tgz p.tar.xz"
(cd u && zip -q ../p.zip * && 7z a -bd ../p.7z * >/dev/null && lha -aq ../p.lzh * &&
  tar -cf ../p.tar * && tar -czf ../p.tgz * && tar -cJf ../p.tar.xz *) || fail "making the archives"

# The same output for the archive and for the files unpacked, the names
# aside: ARCHIVE:NAME where the files are u/NAME.
same_as_unpacked() {
  local what=$1 archive=$2
  shift 2
  "$S" "$@" >"$work/got" 2>&1
  local status=$?
  local unpacked=()
  for argument in "$@"; do
    case $argument in
    "$archive") unpacked+=(u/*) ;;
    "$archive":*) unpacked+=("u/${argument#"$archive":}") ;;
    *) unpacked+=("$argument") ;;
    esac
  done
  "$S" "${unpacked[@]}" 2>&1 | sed "s|u/|$archive:|g" >"$work/want"
  [ $status -eq 0 ] && cmp -s "$work/got" "$work/want" ||
    fail "$what $archive: exit status $status, $(diff "$work/want" "$work/got" | head -5)"
}

for archive in $formats; do
  same_as_unpacked info "$archive" info "$archive"
  same_as_unpacked "info --json" "$archive" info --json "$archive"
  same_as_unpacked "ansi on a member" "$archive" ansi "$archive:sunset.scr"
  same_as_unpacked "ansi --cp437 on a member" "$archive" ansi --cp437 "$archive:sunset.scr"
  # Outputs written to files: each the same bytes as the unpacked file's.
  rm -rf out-* site-*
  for command in "png -o out-1" "html -o out-2" "decode -o out-3" "source -o out-4.screen" "encode -o out-5"; do
    for member in a.ans sunset.scr; do
      "$S" ${command%% *} "$archive:$member" ${command#* } 2>"$work/err" &&
        "$S" ${command%% *} "u/$member" ${command#* }.u 2>>"$work/err" &&
        cmp -s "${command##* }" "${command##* }.u" ||
        fail "$command on $archive:$member: $(cat "$work/err")"
    done
  done
  "$S" png --each "$archive" -d out-each 2>"$work/err" && "$S" png --each u/* -d out-each.u 2>>"$work/err" &&
    diff -r out-each out-each.u >/dev/null || fail "png --each $archive: $(cat "$work/err")"
  [ "$(ls out-each)" = "$(printf '%s\n' a.png b.png c.png sunset.png)" ] || fail "png --each $archive: $(ls out-each)"
  "$S" html --each "$archive" -d site-a 2>"$work/err" && "$S" html --each u/* -d site-u 2>>"$work/err" ||
    fail "html --each $archive: $(cat "$work/err")"
  # The gallery is named for the archive; all else is the same.
  grep -q "<title>$archive</title>" site-a/index.html && grep -q "<h1>$archive</h1>" site-a/index.html ||
    fail "html --each $archive: the gallery is not named for the archive"
  sed -i "s|<title>$archive</title>|<title>Gallery</title>|; s|<h1>$archive</h1>|<h1>Gallery</h1>|" site-a/index.html
  diff -r site-a site-u >/dev/null || fail "html --each $archive differs: $(diff -r site-a site-u | head -5)"
done

# ---- hostile archives ----
python3 - <<'EOF' || fail "making the hostile archives"
import struct, zipfile, zlib

piece = open("u/a.ans", "rb").read()
def write(name, members, method=zipfile.ZIP_STORED):
    with zipfile.ZipFile(name, "w", method) as z:
        for member, data in members:
            z.writestr(zipfile.ZipInfo(member), data)

write("names.zip", [("../../escape.ans", piece), ("/abs/rooted.ans", piece),
                    ("ctl\x1b[2J\x07.ans", piece), ("dir\\dos\\DOS.ANS", piece)])
write("dups.zip", [("d1/dup.ans", piece), ("d2/dup.ans", piece)])
with zipfile.ZipFile("twice.zip", "w") as z:
    import warnings
    warnings.simplefilter("ignore")
    z.writestr("same.ans", piece)
    z.writestr("same.ans", piece + b"again")
    z.writestr("other.ans", piece)
write("inner.zip", [("a.ans", piece)])
write("nested.zip", [("inner.zip", open("inner.zip", "rb").read()), ("a.ans", piece)])
# 40 MB of spaces, past the 32 MB a file may hold, deflated to little.
write("bomb.zip", [("bomb.asc", b" " * (40 << 20)), ("a.ans", piece)], zipfile.ZIP_DEFLATED)

# PKZIP 1's implode, method 6, written into both headers by hand.
write("implode.zip", [("old.ans", b"not really imploded"), ("a.ans", piece)])
data = bytearray(open("implode.zip", "rb").read())
local = data.find(b"PK\x03\x04")
central = data.find(b"PK\x01\x02")
struct.pack_into("<H", data, local + 8, 6)
struct.pack_into("<H", data, central + 10, 6)
open("implode.zip", "wb").write(bytes(data))

whole = open("names.zip", "rb").read()
open("cut.zip", "wb").write(whole[: len(whole) // 2])
EOF
(cd u && zip -q ../locked.zip a.ans && zip -q -P secret ../locked.zip b.diz) || fail "making locked.zip"

# Names: every output inside the folder, named plainly, and nothing raw on the terminal.
mkdir -p deep/er && cd deep/er || exit 1
"$S" png --each ../../names.zip -d out 2>"$work/err" || fail "png --each names.zip: $(cat "$work/err")"
[ "$(ls out | tr '\n' ' ')" = "DOS.png ctl_[2J_.png escape.png rooted.png " ] || fail "names.zip gives: $(ls out)"
cd "$work" || exit 1
[ ! -e escape.png ] && [ ! -e deep/escape.png ] && [ ! -e /abs/rooted.png ] || fail "a picture escaped its folder"
"$S" info names.zip >"$work/out" 2>&1 || fail "info names.zip: $(cat "$work/out")"
grep -q $'\033' "$work/out" && fail "info names.zip sends a control character raw"
grep -qF 'names.zip:ctl\x1B[2J\x07.ans: ANSI' "$work/out" || fail "info names.zip: $(cat "$work/out")"

# Duplicates: two members of one plain name are kept apart as two files are:
# nothing is written; one stored name twice reads the first, and says so.
"$S" png --each dups.zip -d dup-out 2>"$work/err" && fail "png --each dups.zip wrote two pictures of one name"
grep -q "dups.zip:d2/dup.ans: would make the same picture as dups.zip:d1/dup.ans" "$work/err" ||
  fail "dups.zip: $(cat "$work/err")"
[ ! -e dup-out ] || fail "dups.zip: something was written"
"$S" info twice.zip >"$work/out" 2>&1 && fail "info twice.zip: the second same.ans is not named"
[ "$(grep -c 'twice.zip:same.ans' "$work/out")" = 2 ] && grep -q "only the first is read" "$work/out" &&
  grep -q "twice.zip:other.ans: ANSI" "$work/out" || fail "info twice.zip: $(cat "$work/out")"

# Each refusal once, naming the member and why; the other members still read.
refused() {
  local archive=$1 member=$2 why=$3
  "$S" info "$archive" >"$work/out" 2>&1
  local status=$?
  [ $status -eq 1 ] && [ "$(grep -c "$archive:$member" "$work/out")" = 1 ] &&
    grep -q "^scrtool: $archive:$member: .*$why" "$work/out" && grep -q "^$archive:a.ans: ANSI" "$work/out" ||
    fail "info $archive: exit status $status, $(cat "$work/out")"
  "$S" png --each "$archive" -d "out-$archive" >"$work/out" 2>&1
  [ -f "out-$archive/a.png" ] && [ "$(grep -c "$archive:$member" "$work/out")" = 1 ] ||
    fail "png --each $archive: $(cat "$work/out")"
}
refused implode.zip old.ans "compressed by a method that cannot be read: .*implode"
refused bomb.zip bomb.asc "expands past 33554432 bytes"
refused nested.zip inner.zip "an archive inside the archive, which is not opened"
refused locked.zip b.diz "encrypted"

# A truncated archive: named, never a crash.
"$S" info cut.zip >"$work/out" 2>&1
status=$?
[ $status -eq 1 ] && grep -q "^scrtool: cut.zip" "$work/out" || fail "info cut.zip: exit status $status, $(cat "$work/out")"

# The archive is an input: no output lands on it.
cp p.zip p.zip.before
"$S" png p.zip:a.ans -o p.zip 2>"$work/err" && fail "png wrote over the archive it read"
grep -q "is both input and output" "$work/err" && cmp -s p.zip p.zip.before || fail "onto p.zip: $(cat "$work/err")"
"$S" png --each p.zip -d . 2>/dev/null; cmp -s p.zip p.zip.before || fail "png --each p.zip -d . changed p.zip"

# A whole archive where one file is read, and a member that is not there.
"$S" png p.zip -o whole.png 2>"$work/err" && fail "png on a whole archive"
grep -q "^scrtool: p.zip: an archive: name one of its members as ARCHIVE:NAME" "$work/err" || fail "png p.zip: $(cat "$work/err")"
"$S" info p.zip:nothing.ans 2>"$work/err" && fail "info on a member that is not there"
grep -q "^scrtool: p.zip:nothing.ans: the archive has no member of that name" "$work/err" || fail "$(cat "$work/err")"

[ $failures -eq 0 ] && echo "archives: every command, every format, every refusal"
exit $((failures > 0))

#!/bin/bash
# scrtool's outputs under hostile conditions: no command loses or damages a
# file that was there. Each group is a table of cases on small files made
# here from the samples:
#   full     every writing command onto /dev/full, and onto a full tmpfs
#            (where one can be mounted): exit code 1, the message, the old
#            file byte for byte, no temporary file left, /dev/full still there
#   killed   png writing over an old picture, killed at a random moment by
#            SIGKILL, SIGTERM, SIGINT or SIGHUP, alone or in a --each batch:
#            the picture is the old one or the whole new one, never another;
#            after a catchable signal no temporary file is left
#   targets  devices, FIFOs, directories, links (to files, dangling,
#            relative, in a loop), modes, standard output, and an output that is an
#            input (by name, through a link, a hard link, --each -d,
#            standard output redirected): written through, refused, or
#            left alone as each should be
#   fifo     a FIFO input without a writer is empty at once; one with a
#            writer is read
#   stdout   standard output on /dev/full: exit code 1 and "write error: No
#            space left on device"; a closed pipe ends quietly, SIGPIPE
#            ignored or not; standard output closed
#   pack     a stranger's pack under png --each and html --each: links to a
#            file outside, a dangling link, a FIFO named like an output and
#            a link named like the gallery's font are refused, each in one
#            line, the others written; an input named like the font is kept
#   owners   -o onto a read-only file of the user's, and (as nobody, when run
#            as root) onto root's files in a shared folder: "Permission
#            denied" or a refusal to take the owner's file, nothing replaced
#   leftovers png --each killed by SIGKILL: at most 8 temporary files left;
#            the next run into the folder removes them, and nothing else
# Usage: hostile_write_test.sh GROUP SCRTOOL SAMPLES-FOLDER.
# HOSTILE_WRITE_RUNS sets the killed runs (40), HOSTILE_SEED the seed.
set -u
group=$1
scrtool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
samples=$(cd "$3" && pwd)
work=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
cp "$samples"/sunset.scr "$samples"/notice.blk "$samples"/badge.blk "$samples"/palette.scr .
umask 022
failures=0

# Device nodes of the test's own where it may make them (as root): a
# scrtool that removed its failed output would otherwise take the system's
# /dev/full or /dev/null with it. Elsewhere /dev is not ours to change anyway.
full_device=/dev/full
null_device=/dev/null
if mknod full-device c 1 7 2>/dev/null && mknod null-device c 1 3 2>/dev/null &&
  printf x 2>/dev/null >null-device; then  # a nodev mount makes nodes that cannot be opened
  full_device=$work/full-device
  null_device=$work/null-device
  chmod 666 full-device null-device
fi

fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}

# Runs scrtool with ARGS..., standard output to OUT and standard error to
# err.txt; sets `code`.
run() {
  local out=$1
  shift
  "$scrtool" "$@" >"$out" 2>err.txt
  code=$?
}

# Checks the last run: exit code CODE and standard error holding TEXT ("" for
# none), in one line or LINES.
expect() {
  local name=$1 want=$2 text=$3 lines=${4:-1}
  [ "$code" = "$want" ] || fail "$name: exit code $code, not $want ($(cat err.txt))"
  if [ -z "$text" ]; then
    [ ! -s err.txt ] || fail "$name: unexpected message: $(cat err.txt)"
  else
    grep -q -F -- "$text" err.txt || fail "$name: no '$text' on standard error: $(cat err.txt)"
    [ "$(wc -l <err.txt)" = "$lines" ] || fail "$name: not $lines lines on standard error: $(cat err.txt)"
  fi
}

# Fails when temporary files are left in FOLDER.
expect_no_temporary() {
  local left
  left=$(find "$1" -maxdepth 1 -name '.scrtool-*' 2>/dev/null)
  [ -z "$left" ] || fail "$2: temporary files left: $left"
}

# ---- full ----

full_group() {
  local case command output
  # Every command that writes a file, onto /dev/full (or the test's own node of it).
  local cases=(
    "decode|decode sunset.scr notice.blk -o $full_device"
    "encode|encode --raw composed.bin -o $full_device"
    "source|source notice.blk -o $full_device"
    "png|png --scale 2 sunset.scr -o $full_device"
  )
  "$scrtool" decode sunset.scr notice.blk -o composed.bin || fail "no composed screen"
  mkdir full-pictures
  ln -s "$full_device" full-pictures/sunset.png
  for case in "${cases[@]}"; do
    name=${case%%|*}
    read -r -a command <<<"${case#*|}"
    run /dev/null "${command[@]}"
    expect "/dev/full: $name" 1 "No space left on device"
    [ -c "$full_device" ] || { fail "/dev/full: $name removed the device"; return; }
  done
  # png --each chose the name: it writes through no link to /dev/full, nor replaces it.
  run /dev/null png --each sunset.scr -d full-pictures
  expect "/dev/full: png --each through a link" 1 "full-pictures/sunset.png: is a symbolic link"
  [ -L full-pictures/sunset.png ] || fail "/dev/full: png --each replaced the link to /dev/full"

  # A full tmpfs: the old files stay byte for byte.
  mkdir small
  if ! mount -t tmpfs -o size=96k tmpfs small 2>/dev/null; then
    echo "no tmpfs can be mounted here: the full-filesystem cases run on /dev/full alone"
    return
  fi
  mounted=$work/small
  "$scrtool" decode sunset.scr -o small/old.bin &&
    "$scrtool" encode --raw small/old.bin -o small/old.scr &&
    "$scrtool" png sunset.scr -o small/old.png &&
    mkdir small/pictures && "$scrtool" png --each notice.blk badge.blk -d small/pictures ||
    fail "tmpfs: the old files were not written"
  cp -a small before
  head -c 200000 /dev/zero >small/filler 2>/dev/null  # fills what is left
  local tmpfs_cases=(
    "decode|decode palette.scr -o small/old.bin"
    "encode|encode --raw composed.bin --rotated -o small/old.scr"
    "source|source palette.scr -o small/old.bin"
    "png|png --scale 8 --blink palette.scr -o small/old.png"
    "png --each|png --each --scale 8 notice.blk badge.blk -d small/pictures"
  )
  for case in "${tmpfs_cases[@]}"; do
    name=${case%%|*}
    read -r -a command <<<"${case#*|}"
    run /dev/null "${command[@]}"
    lines=1
    [ "$name" = "png --each" ] && lines=2  # one line per picture
    expect "full tmpfs: $name" 1 "No space left on device" "$lines"
    for file in old.bin old.scr old.png pictures/notice.png pictures/badge.png; do
      cmp -s "before/$file" "small/$file" || fail "full tmpfs: $name changed $file"
    done
    expect_no_temporary small "full tmpfs: $name"
    expect_no_temporary small/pictures "full tmpfs: $name"
  done
}

# ---- killed ----

killed_group() {
  local runs=${HOSTILE_WRITE_RUNS:-40} seed=${HOSTILE_SEED:-$$} signals=(KILL TERM INT HUP)
  RANDOM=$seed
  echo "seed $seed"
  # The old pictures and the new ones, made once.
  mkdir old new each-old each-new batch
  cp palette.scr batch/sunset.scr && cp badge.blk batch/badge.blk
  "$scrtool" png sunset.scr -o old/picture.png &&
    "$scrtool" png --scale 8 --blink palette.scr notice.blk -o new/picture.png &&
    "$scrtool" png --each sunset.scr badge.blk -d each-old &&
    "$scrtool" png --each --scale 8 --blink batch/sunset.scr batch/badge.blk -d each-new || fail "killed: no pictures"
  local run signal delay status outcome
  local -A outcomes=()
  for ((run = 1; run <= runs; run++)); do
    signal=${signals[run / 2 % 4]}
    delay=$(printf '%d.%03d' $((RANDOM % 700 / 1000)) $((RANDOM % 700)))
    rm -rf target && mkdir target
    if ((run % 2 == 0)); then
      cp old/picture.png target/picture.png
      # Background jobs start with SIGINT ignored; the user's Ctrl-C is not.
      env --default-signal=INT "$scrtool" png --scale 8 --blink palette.scr notice.blk -o target/picture.png 2>/dev/null &
    else
      cp each-old/sunset.png target/sunset.png && cp each-old/badge.png target/badge.png
      env --default-signal=INT "$scrtool" png --each --scale 8 --blink batch/sunset.scr batch/badge.blk -d target 2>/dev/null &
    fi
    local pid=$!
    sleep "$delay"
    kill "-$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    # Finished (0), ended by the handler (1), or ended by the signal itself.
    case $status in
      0 | 1 | $((128 + $(kill -l "$signal")))) ;;
      *) fail "killed run $run (SIG$signal after $delay s): exit code $status" ;;
    esac
    if ((run % 2 == 0)); then
      if cmp -s target/picture.png old/picture.png; then outcome=old
      elif cmp -s target/picture.png new/picture.png; then outcome=new
      else fail "killed run $run (SIG$signal after $delay s): the picture is neither the old one nor the new one"; outcome=damaged
      fi
    else
      outcome=""
      for file in sunset.png badge.png; do
        if cmp -s "target/$file" "each-old/$file"; then outcome="$outcome old"
        elif cmp -s "target/$file" "each-new/$file"; then outcome="$outcome new"
        else fail "killed run $run (--each, SIG$signal after $delay s): $file is neither old nor new"; outcome="$outcome damaged"
        fi
      done
    fi
    outcome="$signal, exit code $status:$outcome"
    outcomes["$outcome"]=$((${outcomes["$outcome"]:-0} + 1))
    [ "$signal" = KILL ] || expect_no_temporary target "killed run $run (SIG$signal after $delay s)"
  done
  for outcome in "${!outcomes[@]}"; do echo "  $outcome: ${outcomes[$outcome]} runs"; done
}

# ---- targets ----

targets_group() {
  "$scrtool" decode sunset.scr -o sunset.bin || fail "no raw screen"
  "$scrtool" decode notice.blk -o notice.bin || fail "no raw screen"
  local new_bytes
  # decode sunset.scr notice.blk gives these bytes wherever they go.
  "$scrtool" decode sunset.scr notice.blk -o expected.bin || fail "no expected screen"

  # Devices: written, never removed.
  run /dev/null decode sunset.scr notice.blk -o "$null_device"
  expect "/dev/null" 0 ""
  [ -c "$null_device" ] || fail "/dev/null is no longer a device"

  # A FIFO with a reader: written as it is, still a FIFO.
  mkfifo pipe.bin
  cat pipe.bin >from-pipe.bin &
  run /dev/null decode sunset.scr notice.blk -o pipe.bin
  wait
  expect "FIFO target" 0 ""
  [ -p pipe.bin ] || fail "FIFO target: no longer a FIFO"
  cmp -s from-pipe.bin expected.bin || fail "FIFO target: the reader did not get the screen"

  # A directory: refused, left alone.
  mkdir folder.bin
  run /dev/null decode sunset.scr -o folder.bin
  expect "directory target" 1 "folder.bin: cannot create: Is a directory"
  [ -d folder.bin ] || fail "directory target: gone"

  # A link to a file: the file replaced, its mode kept, the link kept.
  cp sunset.bin real.bin && chmod 640 real.bin && ln -s real.bin link.bin
  run /dev/null decode sunset.scr notice.blk -o link.bin
  expect "link" 0 ""
  [ -L link.bin ] && [ "$(readlink link.bin)" = real.bin ] || fail "link: the link was replaced"
  cmp -s real.bin expected.bin || fail "link: the file it leads to was not written"
  [ "$(stat -c %a real.bin)" = 640 ] || fail "link: mode $(stat -c %a real.bin), not 640"

  # A dangling link: the file it names is made.
  ln -s made.bin dangling.bin
  run /dev/null decode sunset.scr notice.blk -o dangling.bin
  expect "dangling link" 0 ""
  [ -L dangling.bin ] && cmp -s made.bin expected.bin || fail "dangling link: made.bin not made through it"

  # A relative link in another folder: relative to that folder.
  mkdir sub && cp sunset.bin real2.bin && ln -s ../real2.bin sub/link.bin
  run /dev/null decode sunset.scr notice.blk -o sub/link.bin
  expect "relative link" 0 ""
  [ -L sub/link.bin ] && cmp -s real2.bin expected.bin || fail "relative link: real2.bin not written through it"
  expect_no_temporary . "relative link"
  expect_no_temporary sub "relative link"

  # A loop of links: refused, the links left alone.
  ln -s loop-b.bin loop-a.bin && ln -s loop-a.bin loop-b.bin
  run /dev/null decode sunset.scr -o loop-a.bin
  expect "link loop" 1 "loop-a.bin: cannot create: Too many levels of symbolic links"
  [ -L loop-a.bin ] && [ -L loop-b.bin ] || fail "link loop: a link was replaced"

  # Modes: a new file gets 0666 less the umask; an old one keeps its own.
  (umask 027 && "$scrtool" decode sunset.scr -o new-mode.bin)
  [ "$(stat -c %a new-mode.bin)" = 640 ] || fail "new file: mode $(stat -c %a new-mode.bin), not 640 under umask 027"
  cp sunset.bin private.bin && chmod 600 private.bin
  "$scrtool" decode notice.blk -o private.bin
  [ "$(stat -c %a private.bin)" = 600 ] || fail "old file: mode $(stat -c %a private.bin), not its 600"

  # -o - is standard output.
  run stdout.bin decode sunset.scr notice.blk -o -
  expect "-o -" 0 ""
  cmp -s stdout.bin expected.bin || fail "-o -: standard output does not hold the screen"

  # An output that is an input: nothing written, exit code 1.
  cp notice.blk keep.blk && ln -s keep.blk keep-link.blk && ln keep.blk keep-hard.blk
  cp sunset.scr pic.png && cp sunset.scr pic.scr
  local cases=(
    "same name|keep.blk|source keep.blk -o keep.blk"
    "through a link|keep.blk|source keep.blk -o keep-link.blk"
    "link as input|keep-link.blk|decode sunset.scr keep-link.blk -o keep.blk"
    "hard link|keep.blk|decode sunset.scr keep.blk -o keep-hard.blk"
    "png --each -d|pic.png|png --each notice.blk pic.png -d ."
  )
  local case name input command
  for case in "${cases[@]}"; do
    IFS='|' read -r name input command <<<"$case"
    read -r -a command <<<"$command"
    local before
    before=$(sha256sum keep.blk pic.png pic.scr)
    run /dev/null "${command[@]}"
    expect "input is output ($name)" 1 "$input: is both input and output"
    [ "$(sha256sum keep.blk pic.png pic.scr)" = "$before" ] || fail "input is output ($name): a file changed"
  done
  [ ! -e notice.png ] || fail "input is output (png --each -d): another picture of the batch was written"
  # Standard output redirected into an input.
  local before
  before=$(sha256sum keep.blk)
  "$scrtool" info keep.blk >>keep.blk 2>err.txt
  code=$?
  expect "input is standard output" 1 "keep.blk: is both input and output"
  [ "$(sha256sum keep.blk)" = "$before" ] || fail "input is standard output: the input changed"
  expect_no_temporary . "targets"
}

# ---- fifo ----

fifo_group() {
  mkfifo empty.scr
  local started=$SECONDS
  code=0
  timeout 10 "$scrtool" info empty.scr >out.txt 2>err.txt || code=$?
  [ "$code" = 0 ] || fail "FIFO without a writer: exit code $code (124: it waited)"
  grep -q -F "empty.scr: unknown, 0 bytes" out.txt || fail "FIFO without a writer: info says $(cat out.txt)"
  code=0
  timeout 10 "$scrtool" decode empty.scr -o out.bin >/dev/null 2>err.txt || code=$?
  expect "FIFO without a writer, decode" 1 "empty.scr: not a screen image"
  ((SECONDS - started < 5)) || fail "FIFO without a writer: took $((SECONDS - started)) s"
  # With a writer it is read as usual, as process substitution is.
  run out.txt info <(cat sunset.scr)
  expect "FIFO with a writer" 0 ""
  grep -q "compressed screen, rotated, 984 bytes" out.txt || fail "FIFO with a writer: info says $(cat out.txt)"
}

# ---- stdout ----

stdout_group() {
  local case name command
  local cases=(
    "info|info sunset.scr notice.blk"
    "ansi|ansi sunset.scr"
    "ansi --cp437|ansi --cp437 sunset.scr"
    "source -o -|source notice.blk -o -"
    "decode -o -|decode sunset.scr -o -"
    "png -o -|png sunset.scr -o -"
    "--help|--help"
  )
  for case in "${cases[@]}"; do
    IFS='|' read -r name command <<<"$case"
    read -r -a command <<<"$command"
    run /dev/full "${command[@]}"
    expect "/dev/full: $name" 1 "write error: No space left on device"
    # A closed pipe ends it quietly, with SIGPIPE ignored too.
    for disposition in default ignored; do
      { sleep 0.2
        if [ "$disposition" = ignored ]; then trap '' PIPE; fi
        "$scrtool" "${command[@]}" 2>err.txt
        echo $? >rc.txt
      } | true
      code=$(cat rc.txt)
      [ ! -s err.txt ] || fail "closed pipe ($disposition): $name: $(cat err.txt)"
      [ "$code" = 141 ] || [ "$code" = 0 ] || fail "closed pipe ($disposition): $name: exit code $code"
    done
  done
}

# Standard output closed: a command that writes it says so; one that writes
# a file writes it whole, and nothing lands in it instead of standard output.
closed_stdout_cases() {
  "$scrtool" info sunset.scr >&- 2>err.txt
  code=$?
  expect "closed standard output: info" 1 "write error: Bad file descriptor"
  "$scrtool" decode sunset.scr -o closed.bin >&- 2>err.txt
  code=$?
  expect "closed standard output: decode -o" 0 ""
  "$scrtool" decode sunset.scr -o open.bin
  cmp -s closed.bin open.bin || fail "closed standard output: decode -o wrote another screen"
}

# ---- pack ----

# Checks that the pack's planted entries are as planted and the file outside unchanged.
expect_pack_untouched() {
  local name=$1 extension=$2
  [ "$(cat outside/victim.txt)" = victim ] || fail "$name: the file outside was written through a link"
  [ -L "pack/link.$extension" ] && [ "$(readlink "pack/link.$extension")" = ../outside/victim.txt ] ||
    fail "$name: the link to the file outside was replaced"
  [ -L "pack/dangling.$extension" ] && [ ! -e outside/made ] || fail "$name: the dangling link was followed or replaced"
  [ -p "pack/fifo.$extension" ] || fail "$name: the FIFO was replaced"
  [ -f "pack/plain.$extension" ] && [ ! -L "pack/plain.$extension" ] || fail "$name: the piece beside them was not written"
}

pack_group() {
  mkdir pack outside
  echo victim >outside/victim.txt
  local piece
  for piece in link dangling fifo plain; do printf '\033[1;33m%s\r\n' "$piece" >"pack/$piece.ans"; done
  ln -s ../outside/victim.txt pack/link.png
  ln -s ../outside/made pack/dangling.png
  mkfifo pack/fifo.png
  run /dev/null png --each pack/dangling.ans pack/fifo.ans pack/link.ans pack/plain.ans -d pack
  expect "png --each in a pack" 1 "pack/link.png: is a symbolic link" 3
  grep -q -F "pack/dangling.png: is a symbolic link" err.txt || fail "png --each: the dangling link not named"
  grep -q -F "pack/fifo.png: is not a regular file" err.txt || fail "png --each: the FIFO not named"
  expect_pack_untouched "png --each" png
  expect_no_temporary pack "png --each in a pack"

  ln -s ../outside/victim.txt pack/link.html
  ln -s ../outside/made pack/dangling.html
  mkfifo pack/fifo.html
  ln -s ../outside/victim.txt pack/Px_IBM_VGA8.ttf
  run /dev/null html --each pack/dangling.ans pack/fifo.ans pack/link.ans pack/plain.ans -d pack
  # The gallery's small pictures (NAME.png) meet png's planted entries first, then the font and the pages.
  expect "html --each in a pack" 1 "pack/dangling.png: is a symbolic link" 7
  for planted in Px_IBM_VGA8.ttf dangling.html fifo.html link.html fifo.png link.png; do
    grep -q -F "pack/$planted: is " err.txt || fail "html --each: pack/$planted not named"
  done
  [ -L pack/Px_IBM_VGA8.ttf ] || fail "html --each: the link named as the font was replaced"
  [ -f pack/index.html ] || fail "html --each: no index"
  expect_pack_untouched "html --each" html
  expect_pack_untouched "html --each's small pictures" png
  expect_no_temporary pack "html --each in a pack"

  # An input named like the shared font is an input: it is not replaced.
  mkdir gallery
  cp pack/plain.ans gallery/piece.ans
  printf 'a note\r\n' >gallery/Px_IBM_VGA8.ttf
  run /dev/null html --each --ansi gallery/piece.ans gallery/Px_IBM_VGA8.ttf -d gallery
  expect "html --each, an input named as the font" 1 "gallery/Px_IBM_VGA8.ttf: is both input and output"
  [ "$(cat gallery/Px_IBM_VGA8.ttf)" = "$(printf 'a note\r')" ] || fail "html --each: the input named as the font was replaced"
}

# ---- owners ----

owners_group() {
  sunset_bytes=$(sha256sum <sunset.scr)
  # The user's own read-only file: refused as the shell refuses it.
  cp sunset.scr mine.scr && chmod 444 mine.scr
  run /dev/null decode notice.blk -o mine.scr
  if [ "$(id -u)" != 0 ]; then
    expect "-o onto a read-only file" 1 "scrtool: mine.scr: Permission denied"
    [ "$(sha256sum <mine.scr)" = "$sunset_bytes" ] || fail "-o onto a read-only file: replaced"
  fi
  [ "$(id -u)" = 0 ] || { echo "not root: the other user's cases are skipped"; return; }
  command -v setpriv >/dev/null || { echo "setpriv is missing: the other user's cases are skipped"; return; }
  local as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 711 "$work"
  local tool=$scrtool
  if ! "${as_nobody[@]}" test -x "$tool"; then cp "$scrtool" "$work/scrtool" && chmod 755 "$work/scrtool" && tool=$work/scrtool; fi
  mkdir shared && chmod 777 shared && cp sunset.scr notice.blk shared/
  chmod 644 shared/sunset.scr shared/notice.blk
  cp sunset.scr shared/root-only.scr && chmod 644 shared/root-only.scr
  cp sunset.scr shared/root-open.scr && chmod 666 shared/root-open.scr
  "${as_nobody[@]}" sh -c 'cp "$1" "$2" && chmod 444 "$2"' sh shared/sunset.scr shared/theirs-read-only.scr
  local cases=(
    "nobody's read-only file|theirs-read-only.scr|scrtool: shared/theirs-read-only.scr: Permission denied|nobody"
    "root's file in a shared folder|root-only.scr|scrtool: shared/root-only.scr: Permission denied|root"
    "root's file that all may write|root-open.scr|scrtool: shared/root-open.scr: a replacement would not keep its owner|root"
  )
  local case name file message owner
  for case in "${cases[@]}"; do
    IFS='|' read -r name file message owner <<<"$case"
    "${as_nobody[@]}" "$tool" decode shared/notice.blk -o "shared/$file" >/dev/null 2>err.txt
    code=$?
    expect "as nobody, -o onto $name" 1 "$message"
    [ "$(sha256sum <"shared/$file")" = "$sunset_bytes" ] || fail "as nobody, -o onto $name: replaced"
    [ "$(stat -c %U "shared/$file")" = "$owner" ] || fail "as nobody, -o onto $name: now $(stat -c %U "shared/$file")'s"
    # The shell refuses what scrtool refuses, where it is a matter of permission.
    if [ "$owner" = nobody ] || [ "$file" = root-only.scr ]; then
      "${as_nobody[@]}" sh -c 'echo x >"$1"' sh "shared/$file" 2>/dev/null && fail "the shell could write $file"
    fi
  done
  expect_no_temporary shared "owners"
}

# ---- leftovers ----

leftovers_group() {
  mkdir batch out
  local i
  for ((i = 0; i < 60; i++)); do cp palette.scr "batch/p$i.scr"; done
  local runs=${HOSTILE_WRITE_RUNS:-12} run left most=0
  RANDOM=${HOSTILE_SEED:-$$}
  for ((run = 1; run <= runs; run++)); do
    "$scrtool" png --each --scale 8 --blink batch/*.scr -d out 2>/dev/null &
    local pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 400 + 50)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    left=$(find out -maxdepth 1 -name '.scrtool-*' | wc -l)
    ((left > most)) && most=$left
    ((left <= 8)) || fail "leftovers run $run: $left temporary files left by one batch"
  done
  echo "at most $most temporary files left by a killed batch"
  # What is not a temporary file of a process that is gone stays: another
  # name, a live process's (1 is init's), a link, a folder.
  printf 'notes' >out/.scrtool-notes
  printf 'live' >out/.scrtool-1-abcdef
  ln -s ../palette.scr out/.scrtool-99999999-linked
  mkdir out/.scrtool-99999999-folder
  printf 'stale' >out/.scrtool-99999999-Zz09aB
  run /dev/null png --each batch/p0.scr batch/p1.scr -d out
  expect "a run after killed ones" 0 ""
  left=$(find out -maxdepth 1 -name '.scrtool-*' | sort | tr '\n' ' ')
  [ "$left" = "out/.scrtool-1-abcdef out/.scrtool-99999999-folder out/.scrtool-99999999-linked out/.scrtool-notes " ] ||
    fail "leftovers: after a second run, the temporary-looking entries are: $left"
}

case $group in
  pack) pack_group ;;
  owners) owners_group ;;
  leftovers) leftovers_group ;;
  full) full_group ;;
  killed) killed_group ;;
  targets) targets_group ;;
  fifo) fifo_group ;;
  stdout) stdout_group; closed_stdout_cases ;;
  *) echo "no group $group"; exit 2 ;;
esac
if [ "$failures" -gt 0 ]; then
  echo "$failures failures in $group"
  exit 1
fi
echo "passed: $group"

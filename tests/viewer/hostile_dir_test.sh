#!/bin/bash
# The viewer in a real terminal (tmux) on hostile directories, each case in a
# folder of its own. A case lists the entries in the order the scans find
# them (the *.scr names sorted, then the *.blk names) and what each should
# give: shown with its number, name and kind, or skipped. The viewer shows
# them last first; the test sends exactly the keys they cost (two for a
# shown entry, one for a skipped one) and checks for every case that:
#   - each shown entry's frame has its number, name and kind, and a skipped
#     entry paints nothing;
#   - the viewer is still running before each key and ends with exit code 0
#     after the last one, the terminal's settings as they were;
#   - the terminal received nothing but the renderer's own sequences, and
#     none of the raw bytes of a hostile name;
#   - every entry of the folder has the same bytes and modification time as before.
# Usage: hostile_dir_test.sh GROUP VIEWER SAMPLES-FOLDER, where GROUP is one
# of: entries names sparse many changing images. Exit 77 (skipped) without tmux.
set -u
group=$1
viewer=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")  # the panes start in other folders
samples=$(cd "$3" && pwd)
socket="screenshow-hostile-$group-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

key_pause=0.3           # between two keys, so that each wait gets its own
large_file=$((64 << 20))  # files above this size are summed up, not hashed whole
forbidden=()            # raw byte strings that must never reach the terminal

# ---- what a folder holds ----

# One line per entry of FOLDER: its name, type, size and modification time
# (nanoseconds), and its bytes: the SHA-256 of a file, the target of a link.
# A large file is summed up by its allocated blocks and the hashes of its
# first and last MiB: reading a 2 GiB file twice per case would take longer
# than the whole suite, and any write to it changes its blocks, ends or time.
snapshot() {
  local names=() infos=() sums=() regular=() i line
  local -A sum_of=()
  mapfile -d '' names < <(cd "$1" && find . -mindepth 1 -maxdepth 1 -print0 | sort -z)
  [ "${#names[@]}" -gt 0 ] || return 0
  # One stat and one sha256sum for the whole folder: 600 entries stay quick.
  mapfile -d '' infos < <(cd "$1" && stat --printf '%F|%s|%y|%b\0' -- "${names[@]}")
  for i in "${!names[@]}"; do
    IFS='|' read -r type size _ _ <<<"${infos[i]}"
    if [[ $type == regular* ]] && [ "$size" -le "$large_file" ]; then regular+=("${names[i]}"); fi
  done
  if [ "${#regular[@]}" -gt 0 ]; then
    mapfile -d '' sums < <(cd "$1" && sha256sum -z -- "${regular[@]}" 2>/dev/null)
    for line in "${sums[@]}"; do sum_of[${line#*  }]=${line%%  *}; done
  fi
  for i in "${!names[@]}"; do
    local entry=${names[i]} type size time blocks
    IFS='|' read -r type size time blocks <<<"${infos[i]}"
    printf '%q %s %s %s' "$entry" "$type" "$size" "$time"
    case $type in
      regular*)
        if [ "$size" -gt "$large_file" ]; then
          printf ' blocks %s head %s tail %s' "$blocks" \
            "$(head -c 1M -- "$1/$entry" | sha256sum)" "$(tail -c 1M -- "$1/$entry" | sha256sum)"
        else
          printf ' %s' "${sum_of[$entry]:-unreadable}"
        fi
        ;;
      "symbolic link") printf ' -> %q' "$(readlink -- "$1/$entry")" ;;
    esac
    printf '\n'
  done
}

# Leaves ENTRY (a name in the case's folder) out of the comparison of the
# snapshots: the case itself changes or removes it during the run.
forget() { printf '%q\n' "./$1" >>"$forgotten"; }

# The snapshot in FILE without the entries forgotten.
remembered() {
  awk -v list="$forgotten" 'BEGIN { while ((getline line <list) > 0) gone[line] = 1 } !($1 in gone)' "$1"
}

# ---- the screen ----

# The number in the frame on the screen, or nothing when no frame shows.
shown_number() { screen | sed -n 's/.*Number  \([0-9][0-9]*\) .*/\1/p'; }

# ---- one case ----

# Sets `bytes_read` to the number of bytes the viewer has read so far
# (keys come one byte each), or to nothing once it has ended. rchar is the
# first line of /proc/PID/io; read as a builtin, it costs no process.
read_bytes_read() {
  bytes_read=""
  { read -r _ bytes_read <"/proc/$viewer_pid/io"; } 2>/dev/null
}

# Sends one key after checking that the viewer still runs, and waits until
# the viewer has read it and then for key_pause: a wait notices a key at the
# end of its current 0.1 s pause, so the next key must come after that.
send_key() {
  keys_sent=$((keys_sent + 1))
  is_running || fail "the viewer ended before key $keys_sent of $keys_needed"
  local read_before tries=500
  read_bytes_read
  read_before=$bytes_read
  tmux -L "$socket" send-keys -t "$session" x
  read_bytes_read
  while [ -n "$bytes_read" ] && [ "$bytes_read" = "$read_before" ] && [ "$tries" -gt 0 ]; do
    sleep 0.01
    tries=$((tries - 1))
    read_bytes_read
  done
  [ "$tries" -gt 0 ] || fail "the viewer did not read key $keys_sent"
  sleep "$key_pause"
}

# Checks a shown entry: its frame with NUMBER, NAME and KIND ("" for an
# image that is not recognised) after the keys so far, HOOK run while the
# frame waits, then after the first key AFTER on the screen ("=": the frame
# stays, for an image that shows nothing; "": not looked at).
expect_shown() {
  local number=$1 name=$2 kind=$3 after=$4 hook=$5
  wait_for_text "Number  $number " || fail "no frame for entry $number ($name) after $keys_sent keys"
  wait_for_text "File name  $name " || fail "entry $number is not named $name"
  if [ -n "$kind" ]; then
    wait_for_text "Image kind  $kind " || fail "entry $number ($name) is not a $kind"
  else
    wait_for_match "Image kind +║" || fail "entry $number ($name) has a kind, though it is not an image"
  fi
  # Hooks run in the case's folder, as its setup did.
  [ -z "$hook" ] || (cd "$case_folder" && $hook) || fail "entry $number ($name): $hook failed"
  send_key
  case $after in
    "") ;;
    "=") [ "$(shown_number)" = "$number" ] || fail "the image of entry $number ($name) changed the screen" ;;
    *) wait_for_text "$after" || fail "entry $number ($name) does not show \"$after\"" ;;
  esac
  last_shown=$number
  send_key
}

# Checks a skipped entry: no frame of its own, one key.
expect_skipped() {
  local number=$1 name=$2
  local showing
  showing=$(shown_number)
  [ -z "$showing" ] || [ "$showing" = "$last_shown" ] || fail "entry $number ($name) is not skipped: frame $showing"
  send_key
}

# Runs the case NAME: SETUP makes the entries in an empty folder (its current
# directory); the rest lists them in search order, each one
#   "NAME|KIND|AFTER|HOOK" for an entry that is shown (see expect_shown), or
#   "NAME|skip" for one that is skipped,
# where NAME is the name the frame shows.
run_case() {
  local name=$1 setup=$2
  shift 2
  local folder="$work/cases/$name"
  mkdir -p "$folder"
  (cd "$folder" && $setup) || fail "$name: the folder could not be made"
  local before="$work/cases/$name.before"
  forgotten="$work/cases/$name.forgotten"
  : >"$forgotten"
  snapshot "$folder" >"$before"
  [ -s "$before" ] || fail "$name: no snapshot of the folder"
  local record="$work/cases/$name.bytes"
  local entries=("$@")
  keys_needed=0
  local entry
  for entry in "${entries[@]}"; do
    case $entry in
      *"|skip") keys_needed=$((keys_needed + 1)) ;;
      *) keys_needed=$((keys_needed + 2)) ;;
    esac
  done
  keys_sent=0
  last_shown=""
  case_folder=$folder

  start_recorded_session "$name" "$folder" "$record" "$viewer"
  wait_for_text "Reading Directory" || fail "the viewer did not start"
  viewer_pid=$(program_pid)
  local number
  for ((number = ${#entries[@]}; number >= 1; number--)); do
    local shown kind after hook
    IFS='|' read -r shown kind after hook <<<"${entries[number - 1]}"
    if [ "$kind" = skip ]; then
      expect_skipped "$number" "$shown"
    else
      expect_shown "$number" "$shown" "$kind" "$after" "$hook"
    fi
  done
  expect_end 0

  wait_for_quiet "$record"
  [ -s "$record" ] || fail "nothing of the terminal's bytes was recorded"
  local problem
  problem=$(check_terminal_bytes "$record" "${forbidden[@]}") || fail "the terminal received $problem"
  # The underline cursor while it ran, and the terminal's own shape after the
  # last of it (terminfo's Se of xterm-256color, a steady block, where tmux
  # does not report the style).
  perl -0777 -ne 'exit !(/\e\[3 q/ && /\e\[([0-6]) q(?:(?!\e\[[0-6] q).)*\z/s && $1 ne "3")' "$record" ||
    fail "the cursor's shape was not set, or not given back at the end"
  snapshot "$folder" >"$work/cases/$name.after"
  remembered "$before" >"$before.kept"
  remembered "$work/cases/$name.after" >"$work/cases/$name.after.kept"
  diff "$before.kept" "$work/cases/$name.after.kept" >"$work/cases/$name.diff" ||
    fail "entries changed: $(cat "$work/cases/$name.diff")"
  tmux -L "$socket" kill-session -t "$name"
  echo "$name: passed ($keys_needed keys)"
  session=""
}

# ---- the entries ----

# Copies the sample image SAMPLE to NAME, writable.
copy_sample() { cp -- "$samples/$1" "$2" && chmod 0644 -- "$2"; }

# Writes to FILE the bytes of the Perl expression EXPRESSION, in which
# random(N) gives N bytes from a fixed seed, plain and rotated are the two
# tags, and no_tag(BYTES) overwrites bytes 2 to 7 so that neither tag is found.
write_bytes() {
  perl -e '
    srand(7);
    sub random { join "", map { chr int rand 256 } 1 .. $_[0] }
    sub no_tag { my $b = shift; substr($b, 2, 6) = "ABCDEF"; $b }
    my $plain = "\x24\x9c\x9c\x24";
    my $rotated = "\x9c\x24\x24\x9c";
    binmode STDOUT;
    print eval($ARGV[0]) // die $@;
  ' "$2" >"$1"
}

# Each of these cases puts one hostile entry (made by the function named in
# the case) between a.scr and z.scr; a.scr is the sunset, z.scr the palette.
sunset="sunset.scr  ·  a compressed screen"
palette="The sixteen colours of the text screen"

around() {
  copy_sample sunset.scr a.scr && copy_sample palette.scr z.scr && $hostile_entry
}

make_fifo() { mkfifo m.scr; }
make_socket() { perl -MSocket -e 'socket(my $s, AF_UNIX, SOCK_STREAM, 0) or die "$!\n"; bind($s, pack_sockaddr_un("m.scr")) or die "$!\n"'; }
make_zero_link() { ln -s /dev/zero m.scr; }
make_tty_link() { ln -s /dev/tty m.scr; }
make_broken_link() { ln -s nowhere/none.scr m.scr; }
make_link_loop() { ln -s n.scr m.scr && ln -s m.scr n.scr; }
make_scr_folder() { mkdir y.scr && copy_sample notice.blk y.scr/inside.blk; }
# A folder with a full 8.3 name keeps no "\" in the list; a hidden one neither.
make_named_folders() { mkdir abcdefgh.scr .x.scr; }
make_blk_folder() { mkdir x.blk && copy_sample notice.blk x.blk/inside.blk; }
make_mode_000() { copy_sample notice.blk m.scr && chmod 000 m.scr; }
make_read_only() { copy_sample notice.blk m.scr && chmod 0444 m.scr; }
make_image_link() { ln -s a.scr m.scr; }

# Runs the case NAME with the hostile entries that MAKER makes, between
# a.scr and z.scr; ENTRY... says what the viewer makes of them.
run_between() {
  local name=$1
  hostile_entry=$2
  shift 2
  run_case "$name" around "A.SCR|compressed screen|$sunset" "$@" "Z.SCR|compressed screen|$palette"
}

entries_group() {
  run_between fifo make_fifo "M.SCR|skip"
  run_between socket make_socket "M.SCR|skip"
  run_between link_to_dev_zero make_zero_link "M.SCR|skip"
  run_between link_to_dev_tty make_tty_link "M.SCR|skip"
  run_between broken_link make_broken_link "M.SCR|skip"
  run_between link_loop make_link_loop "M.SCR|skip" "N.SCR|skip"
  run_between folder_y_scr make_scr_folder "Y.SCR\\|skip"
  run_between folders_named_as_files make_named_folders "ABCDEFGH.SCR|skip" "X~1.SCR|skip"
  run_between mode_000 make_mode_000 "M.SCR|skip"
  run_between read_only make_read_only "M.SCR|skip"
  # A link to an image in the folder is followed: it is a file like any other.
  run_between link_to_image make_image_link "M.SCR|compressed screen|$sunset"
  # A *.blk entry comes after every *.scr one.
  hostile_entry=make_blk_folder
  run_case folder_x_blk around "A.SCR|compressed screen|$sunset" "Z.SCR|compressed screen|$palette" "X.BLK\\|skip"
}

# ---- names ----

# Every name holds the badge block. Names with bytes that a terminal acts on
# are kept in `forbidden`, less their ".scr", so that none of them may reach
# the terminal raw.
hostile_names=(
  $'\e]0;owned\a.scr'          # OSC: sets the window title
  $'\e[2J\e[31mred.scr'        # CSI: clears the screen, turns the pen red
  $'\eP+q544e\e\\.scr'         # DCS: asks the terminal for a capability
  $'ctl\x01\x02\x07\x08\x7f.scr'
  $'new\nline.scr'
  $'car\rret.scr'
  $'tab\there.scr'
  $'\xff\xfe\xc3(.scr'         # invalid UTF-8
  $'\xc2\x9b31m.scr'           # U+009B, the 8-bit CSI, in UTF-8
  $'\x9b2J.scr'                # the 8-bit CSI as a raw byte
  'with space.scr'
  ' lead.scr'
  'averylongname.scr'
  'averylongname2.scr'
  'Mixed.Case.scr'
  'lower.scr'
  'back\slash.scr'
  'café.scr'
  '-rf.scr'
  '.hidden.scr'
  'star*.scr'
  'what?.scr'
  $'\xe2\x80\xaeevil.scr'         # U+202E turns the text right to left
  "$(printf 'a%.0s' {1..251}).scr"  # 255 bytes, the longest name there is
  'x.scrx'                     # not matched: the extension is longer
  'image.scr.bak'              # not matched
)

make_names() {
  local name
  for name in "${hostile_names[@]}"; do copy_sample badge.blk "$name" || return 1; done
}

names_group() {
  local name
  for name in "${hostile_names[@]}"; do
    if [ "$(printf '%s' "$name" | LC_ALL=C tr -d ' -~' | wc -c)" -gt 0 ]; then forbidden+=("${name%.scr}"); fi
  done
  local badge="☻ badge.blk ☻"
  # Sorted by the names shown: the 8.3 names, and aliases made of each
  # name's DOS characters, numbered within their basis.
  run_case names make_names \
    "(~1.SCR|compressed block|$badge" \
    "-RF.SCR|compressed block|$badge" \
    "0OWNED~1.SCR|compressed block|$badge" \
    "2J31MR~1.SCR|compressed block|$badge" \
    "2J~1.SCR|compressed block|$badge" \
    "31M~1.SCR|compressed block|$badge" \
    "AAAAAA~1.SCR|compressed block|$badge" \
    "AVERYL~1.SCR|compressed block|$badge" \
    "AVERYL~2.SCR|compressed block|$badge" \
    "BACKSL~1.SCR|compressed block|$badge" \
    "CAF~1.SCR|compressed block|$badge" \
    "CARRET~1.SCR|compressed block|$badge" \
    "CTL~1.SCR|compressed block|$badge" \
    "EVIL~1.SCR|compressed block|$badge" \
    "HIDDEN~1.SCR|compressed block|$badge" \
    "LEAD~1.SCR|compressed block|$badge" \
    "LOWER.SCR|compressed block|$badge" \
    "MIXEDC~1.SCR|compressed block|$badge" \
    "NEWLIN~1.SCR|compressed block|$badge" \
    "PQ544E~1.SCR|compressed block|$badge" \
    "STAR~1.SCR|compressed block|$badge" \
    "TABHER~1.SCR|compressed block|$badge" \
    "WHAT~1.SCR|compressed block|$badge" \
    "WITHSP~1.SCR|compressed block|$badge"
}

# Names that differ only in case, and a real name that looks like an alias:
# each is shown as its own DOS name and opens its own file, which the kinds tell.
make_aliases() {
  copy_sample sunset.scr CASE.SCR && copy_sample notice.blk Case.scr &&
    copy_sample composed.scr case.scr && write_bytes 'CASE~1.SCR' 'no_tag(random(100))'
}

aliases_group() {
  # Case.scr and case.scr both want CASE.SCR, which is taken; CASE~1.SCR is
  # taken too, so they are CASE~2.SCR and CASE~3.SCR, in name order.
  run_case aliases make_aliases \
    "CASE.SCR|compressed screen|$sunset" "CASE~1.SCR||=" \
    "CASE~2.SCR|compressed block|This box is a compressed block:" "CASE~3.SCR|binary screen"
}

# ---- a 2 GiB sparse file ----

make_sparse() {
  copy_sample sunset.scr big.scr && truncate -s 2G big.scr &&
    copy_sample composed.scr raw.scr && truncate -s 2G raw.scr
}

# Checks, while the frame of FILE waits for its key, that the viewer has
# read exactly 4010 bytes of it (its file position) and little in all.
expect_head_read() {
  local file=$1 pid fd position rchar
  pid=$(program_pid)
  for fd in /proc/"$pid"/fd/*; do
    if [ "$(readlink "$fd")" = "$(pwd -P)/$file" ]; then
      position=$(awk '$1 == "pos:" { print $2 }' "/proc/$pid/fdinfo/${fd##*/}")
    fi
  done
  [ "${position:-none}" = 4010 ] || { echo "$file is read up to ${position:-none}, not 4010"; return 1; }
  rchar=$(awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io")
  [ "$rchar" -lt $((16 << 20)) ] || { echo "the viewer has read $rchar bytes"; return 1; }
}
expect_big_read() { expect_head_read big.scr; }
expect_raw_read() { expect_head_read raw.scr; }

sparse_group() {
  # big.scr starts with the sunset; raw.scr with a raw screen, which is not
  # one when 4010 bytes are read.
  run_case sparse_2g make_sparse \
    "BIG.SCR|compressed screen|$sunset|expect_big_read" \
    "RAW.SCR|||expect_raw_read"
}

# ---- more entries than the list holds ----

# 600 matching files; the first 512 in name order are offered, shown last
# first. Every 64th of them is an image that is shown, as a checkpoint that
# the count is right; the others are read-only and each costs one key.
# f0513.scr and f0600.scr are images too, which a longer list would show first.
make_many() {
  local n name
  for ((n = 1; n <= 600; n++)); do
    printf -v name 'f%04d.scr' "$n"
    copy_sample badge.blk "$name" || return 1
    if ((n % 64 != 0 && n != 513 && n != 600)); then chmod 0444 "$name"; fi
  done
}

many_group() {
  key_pause=0.13  # 512 keys: a wait takes its key within 0.1 s of reading it
  local entries=() n name
  for ((n = 1; n <= 512; n++)); do
    printf -v name 'F%04d.SCR' "$n"
    if ((n % 64 == 0)); then entries+=("$name|compressed block|☻ badge.blk ☻"); else entries+=("$name|skip"); fi
  done
  run_case many_600 make_many "${entries[@]}"
}

# ---- entries that change between the scan and their turn ----

# a.scr and b.scr, both the sunset; while b.scr waits on its frame, the hook
# changes a.scr, which comes next.
make_pair() { copy_sample sunset.scr a.scr && copy_sample sunset.scr b.scr; }

delete_a() { rm a.scr && forget a.scr; }
# Root may write any file; the viewer takes the owner's write bit as the mark.
make_a_read_only() { chmod 0444 a.scr; }
make_a_unreadable() { chmod 000 a.scr; }
make_a_fifo() { rm a.scr && mkfifo a.scr && forget a.scr; }
make_a_folder() { rm a.scr && mkdir a.scr && forget a.scr; }
make_a_zero_link() { rm a.scr && ln -s /dev/zero a.scr && forget a.scr; }

changing_group() {
  local change
  for change in delete_a make_a_read_only make_a_unreadable make_a_fifo make_a_folder make_a_zero_link; do
    run_case "$change" make_pair "A.SCR|skip" "B.SCR|compressed screen|$sunset|$change"
  done
}

# ---- broken images ----

# The samples cut short at every stage: before the tag, right after it, in
# the middle of the stream and one byte before its end.
make_cut_images() {
  head -c 0 "$samples/sunset.scr" >c000.scr
  head -c 1 "$samples/sunset.scr" >c001.scr
  head -c 5 "$samples/sunset.scr" >c005.scr     # the tag cut
  head -c 6 "$samples/sunset.scr" >c006.scr     # the tag and no stream
  head -c 7 "$samples/sunset.scr" >c007.scr
  head -c 492 "$samples/sunset.scr" >c492.scr
  head -c 983 "$samples/sunset.scr" >c983.scr
  head -c 500 "$samples/palette.scr" >p500.scr
  head -c 3999 "$samples/composed.scr" >r3999.scr
  cat "$samples/composed.scr" <(printf x) >r4001.scr
  head -c 7 "$samples/notice.blk" >n007.blk     # the tag cut
  head -c 8 "$samples/notice.blk" >n008.blk     # placement and tag, no stream
  head -c 124 "$samples/notice.blk" >n124.blk
  head -c 60 "$samples/badge.blk" >b060.blk
}

cut_group() {
  run_case cut_images make_cut_images \
    "C000.SCR||=" "C001.SCR||=" "C005.SCR||=" \
    "C006.SCR|compressed screen" "C007.SCR|compressed screen" \
    "C492.SCR|compressed screen" "C983.SCR|compressed screen" \
    "P500.SCR|compressed screen" "R3999.SCR||=" "R4001.SCR||=" \
    "B060.BLK|compressed block" "N007.BLK||=" "N008.BLK|compressed block" "N124.BLK|compressed block"
}

# Images whose placement, stream or length is wrong in every way the format allows.
make_garbage_images() {
  write_bytes g01.scr 'no_tag(random(4000))'                          # a raw screen of noise
  # A raw screen whose characters are terminal controls, in attribute 7.
  write_bytes g02.scr 'my $c = "\e]0;owned\a\e[2J\eP+q\e\\\x9b\x00\r\n\t"; substr(join("", map { "$_\x07" } split //, $c x 200), 0, 4000)'
  write_bytes g03.scr 'no_tag(random(3999))'                          # one byte short of a raw screen
  write_bytes g04.scr '"\x01\x00" . $plain . random(4004)'            # a screen of noise
  write_bytes g05.scr '"\x01\x00" . $rotated . random(4004)'
  write_bytes g06.scr '"\x01\x00" . $plain . random(4994)'            # longer than the buffer
  write_bytes g07.scr '"\x01\x00" . $plain . ("\x00" x 4004)'         # escaped zeros past the buffer
  write_bytes g08.scr '"\x01\x00" . $plain . ("\x00\xff\x41" x 9) . ("\x00\xff\x1e" x 9)'  # runs past the planes
  write_bytes g09.scr '"\xff" x 4010'
  write_bytes g10.scr '"\x00" x 4010'
  write_bytes g11.blk '"\xff\xff\xff\xff" . $plain . random(4002)'    # 255 x 255 at row 255, column 255
  write_bytes g12.blk '"\x50\x18\x19\x4f" . $rotated . ("\x00\xfe\x82" x 20)'  # 80 x 25 from the last cell
  write_bytes g13.blk '"\x00\x05\x05\x05" . $plain . random(100)'     # no columns
  write_bytes g14.blk '"\xc8\x00\xc8\x00" . $plain . random(1000)'    # 40000 cells: a negative limit
  write_bytes g15.blk '"\xff\x00\x08\x00" . $plain . ("\x00\xff\xdb" x 20)'  # 2040 cells, more than a plane
  write_bytes g16.blk '"\x01\x00" . $plain . substr($rotated, 2) . random(50)'  # tags at 2 and 4
  write_bytes g17.blk '"\x10\x05\x05\x05" . $plain'                   # placement and tag alone
  write_bytes g18.blk 'no_tag(random(100))'
}

garbage_group() {
  run_case garbage_images make_garbage_images \
    "G01.SCR|binary screen" \
    "G02.SCR|binary screen|←]0;owned•←[2J←P+q←\\" \
    "G03.SCR||=" "G04.SCR|compressed screen" "G05.SCR|compressed screen" \
    "G06.SCR|compressed screen" "G07.SCR|compressed screen" "G08.SCR|compressed screen" \
    "G09.SCR||=" "G10.SCR||=" \
    "G11.BLK|compressed block" "G12.BLK|compressed block" "G13.BLK|compressed block" \
    "G14.BLK|compressed block" "G15.BLK|compressed block" "G16.BLK|compressed screen" \
    "G17.BLK|compressed block" "G18.BLK||="
}

case $group in
  entries) entries_group ;;
  names) names_group && aliases_group ;;
  sparse) sparse_group ;;
  many) many_group ;;
  changing) changing_group ;;
  images) cut_group && garbage_group ;;
  *) fail "no group $group" ;;
esac
echo "passed"

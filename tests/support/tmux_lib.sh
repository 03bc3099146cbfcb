# Shell functions for tests that run a real program in a real terminal (tmux).
# Source it after setting `socket` (a name unique to the test); it skips the
# test (exit 77) when tmux is missing and makes `work`, a temporary folder. A session runs the program through run_in_pane, which
# notes `stty -g` before and after, the exit code in $dir/rc and the pid in
# $dir/pid, then keeps the pane open so its last screen can be read. When the
# terminal is closed under it (SIGHUP), it still notes the exit code, and
# leaves "after" empty and nothing behind.
#   new_tmux_session NAME FOLDER COMMAND   a bare session, COMMAND for its shell
#   start_session NAME FOLDER COMMAND...   (the program runs in FOLDER)
#   start_recorded_session NAME FOLDER FILE COMMAND...
#                                          the same, every byte the program
#                                          sends to the terminal kept in FILE
#   screen [NAME]                          the pane's text
#   wait_for_text TEXT [SECONDS]           the pane of $session shows TEXT
#   wait_for_match REGEX [SECONDS]         a line of it matches REGEX (grep -E)
#   expect_end CODE                        exit code and terminal settings
#   program_pid                            the pid of $session's program
#   is_gone PID                            no such process, not even a zombie
#   wait_for_quiet FILE                    FILE has stopped growing
#   check_terminal_bytes FILE [STRING...]  only the renderer's own sequences,
#                                          none of the STRINGs
#   fail MESSAGE                           reports with the screen, exit 1

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is missing: skipped"
  exit 77
fi
work=$(mktemp -d)

export LC_ALL=C.UTF-8  # capture-pane gives the glyphs as UTF-8
session=""

cleanup_tmux() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  # The server leaves its socket behind; one per test run would pile up.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}
trap cleanup_tmux EXIT INT TERM

fail() {
  echo "FAILED${session:+ ($session)}: $1"
  if [ -n "$session" ]; then
    echo "--- screen of $session:"
    tmux -L "$socket" capture-pane -p -t "$session" 2>/dev/null
  fi
  exit 1
}

cat >"$work/run_in_pane.sh" <<'SCRIPT'
dir=$1
shift
# A hangup (the terminal closed) must not end this shell before the
# program's exit code is noted; the program itself gets the default action.
trap 'echo >"$dir/hangup"' HUP
# A recorded session starts the program once its output is piped.
if [ -e "$dir/hold" ]; then
  tries=100
  while [ ! -e "$dir/go" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
fi
stty -g >"$dir/before"
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@"
code=$?
if stty -g >"$dir/after" 2>/dev/null; then
  echo $code >"$dir/rc"
  exec sleep 300
fi
# The terminal is gone: nothing is left to read, so nothing stays behind.
: >"$dir/after"
echo $code >"$dir/rc"
SCRIPT

# Starts a detached 100 x 30 session NAME in FOLDER running the shell command
# COMMAND. The server stays when its last session is killed: a server on its
# way out would turn the next session away.
new_tmux_session() {
  tmux -L "$socket" -f /dev/null new-session -d -s "$1" -x 100 -y 30 -c "$2" "$3" \; set-option -g exit-empty off
}

# Starts COMMAND in FOLDER in a new 100 x 30 session NAME (xterm-256color).
start_session() {
  session=$1
  folder=$2
  shift 2
  dir="$work/sessions/$session"
  mkdir -p "$dir"
  quoted=""
  for word in "$@"; do quoted="$quoted '$word'"; done
  new_tmux_session "$session" "$folder" "env TERM=xterm-256color sh '$work/run_in_pane.sh' '$dir' $quoted" ||
    fail "tmux did not start"
}

# Starts COMMAND like start_session, with every byte that the pane receives
# appended to FILE from the program's first byte on.
start_recorded_session() {
  record_name=$1
  record_folder=$2
  record=$3
  shift 3
  mkdir -p "$work/sessions/$record_name"
  : >"$work/sessions/$record_name/hold"
  : >"$record"
  start_session "$record_name" "$record_folder" "$@"
  tmux -L "$socket" pipe-pane -t "$session" "cat >>'$record'" || fail "tmux did not pipe the pane"
  : >"$work/sessions/$session/go"
}

screen() { tmux -L "$socket" capture-pane -p -t "${1:-$session}"; }

# Waits until `grep FLAG PATTERN` finds a line of the screen, at most SECONDS.
wait_for_grep() {
  tries=$(( $3 * 10 ))
  while [ "$tries" -gt 0 ]; do
    if screen 2>/dev/null | grep "$1" -q -- "$2"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Waits until the screen shows TEXT, at most SECONDS (default 10).
wait_for_text() { wait_for_grep -F "$1" "${2:-10}"; }

# Waits until a line of the screen matches the extended regular expression
# REGEX, at most SECONDS (default 10).
wait_for_match() { wait_for_grep -E "$1" "${2:-10}"; }

# Waits until FILE exists and is not empty, at most 10 seconds.
wait_for_file() {
  tries=100
  while [ ! -s "$1" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ -s "$1" ]
}

# Sends keys to the session, then waits a moment for the screen to follow.
press() {
  tmux -L "$socket" send-keys -t "$session" "$@"
  sleep 0.3
}

# Checks that the session's program ended with CODE and left the terminal's settings as they were.
expect_end() {
  wait_for_file "$work/sessions/$session/rc" || fail "the program did not end"
  code=$(cat "$work/sessions/$session/rc")
  [ "$code" = "$1" ] || fail "exit code $code, not $1"
  cmp -s "$work/sessions/$session/before" "$work/sessions/$session/after" || fail "terminal settings changed"
}

# Whether the session's program is still running.
is_running() { [ ! -s "$work/sessions/$session/rc" ]; }

# The pid of the session's program, once it has started.
program_pid() {
  wait_for_file "$work/sessions/$session/pid" || fail "the program did not start"
  cat "$work/sessions/$session/pid"
}

# Whether process PID has ended and been reaped.
is_gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits until FILE has not grown for 0.3 s (at most 5 s): the pane's last
# bytes have reached it.
wait_for_quiet() {
  tries=17
  last=-1
  size=$(wc -c <"$1")
  while [ "$size" != "$last" ] && [ "$tries" -gt 0 ]; do
    sleep 0.3
    last=$size
    size=$(wc -c <"$1")
    tries=$((tries - 1))
  done
}

# Checks that FILE, bytes sent to a terminal, holds nothing but printable
# ASCII, CR, LF, well-formed UTF-8 without C1 controls, and the renderer's
# own sequences: CSI with digits, ';' and '?' as parameters and one of the
# finals it uses (m H J A B C D G d h l, and b X where terminfo offers repeat
# and erase). A raw ESC of any other kind (OSC,
# DCS, a bare ESC), a control byte, a stray 8-bit byte or any of the extra
# byte strings given (STRING...) fails, naming its offset and bytes.
check_terminal_bytes() {
  perl -e '
    my ($file, @forbidden) = @ARGV;
    open(my $in, "<:raw", $file) or die "cannot read $file\n";
    local $/;
    my $bytes = <$in>;
    for my $text (@forbidden) {
      my $at = index($bytes, $text);
      if ($at >= 0) {
        printf "the raw bytes %s at offset %d\n", unpack("H*", $text), $at;
        exit 1;
      }
    }
    pos($bytes) = 0;
    while (pos($bytes) < length $bytes) {
      next if $bytes =~ /\G\e\[[0-9;?]*[mHJABCDGdhlbX]/gc;
      next if $bytes =~ /\G\e\[[0-6] q/gc;             # the cursor shape: underline, or back to the user style
      next if $bytes =~ /\G\eP\$q q\e\\\e\[c/gc;        # the question for the user style, and the device attributes
      next if $bytes =~ /\G\e\[8;[0-9]+;[0-9]+t/gc;    # a small terminal asked to grow, its size given back
      next if $bytes =~ /\G[\x20-\x7e\r\n]+/gc;
      next if $bytes =~ /\G(?:\xc2[\xa0-\xbf]|[\xc3-\xdf][\x80-\xbf]|\xe0[\xa0-\xbf][\x80-\xbf]|[\xe1-\xec\xee\xef][\x80-\xbf]{2}|\xed[\x80-\x9f][\x80-\xbf]|\xf0[\x90-\xbf][\x80-\xbf]{2}|[\xf1-\xf3][\x80-\xbf]{3}|\xf4[\x80-\x8f][\x80-\xbf]{2})+/gc;
      my $at = pos($bytes);
      printf "a stray byte at offset %d: %s\n", $at, unpack("H*", substr($bytes, $at, 16));
      exit 1;
    }
  ' "$@"
}

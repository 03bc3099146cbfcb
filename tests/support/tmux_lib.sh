# Shell functions for tests that run a real program in a real terminal (tmux).
# Source it after setting `socket` (a name unique to the test) and `work` (a
# temporary folder). A session runs the program through run_in_pane, which
# notes `stty -g` before and after, the exit code in $dir/rc and the pid in
# $dir/pid, then keeps the pane open so its last screen can be read.
#   start_session NAME FOLDER COMMAND...   (the program runs in FOLDER)
#   screen [NAME]                          the pane's text
#   wait_for_text TEXT [SECONDS]           the pane of $session shows TEXT
#   expect_end CODE                        exit code and terminal settings
#   fail MESSAGE                           reports with the screen, exit 1

export LC_ALL=C.UTF-8  # capture-pane gives the glyphs as UTF-8
session=""

cleanup_tmux() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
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
stty -g >"$dir/before"
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@"
code=$?
stty -g >"$dir/after"
echo $code >"$dir/rc"
exec sleep 300
SCRIPT

# Starts COMMAND in FOLDER in a new 100 x 30 session NAME (xterm-256color).
start_session() {
  session=$1
  folder=$2
  shift 2
  dir="$work/sessions/$session"
  mkdir -p "$dir"
  quoted=""
  for word in "$@"; do quoted="$quoted '$word'"; done
  tmux -L "$socket" -f /dev/null new-session -d -s "$session" -x 100 -y 30 -c "$folder" \
    "env TERM=xterm-256color sh '$work/run_in_pane.sh' '$dir' $quoted" || fail "tmux did not start"
}

screen() { tmux -L "$socket" capture-pane -p -t "${1:-$session}"; }

# Waits until the screen shows TEXT, at most SECONDS (default 10).
wait_for_text() {
  tries=$(( ${2:-10} * 10 ))
  while [ "$tries" -gt 0 ]; do
    if screen 2>/dev/null | grep -F -q -- "$1"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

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

#!/bin/bash
# A program in a real terminal (tmux), ended or stopped at random moments,
# many times over: each run starts it afresh, sends it a random number of
# keys at random times over a random 0.05 to 1.5 s, and then one of:
#   ctrl-c   Ctrl-C: exit code 255, "^C" on the screen;
#   term     SIGTERM: exit code 143;
#   hup      SIGHUP, in turn sent by kill and by closing the terminal (the
#            tmux session killed): exit code 129;
#   ctrl-z   Ctrl-Z, in turn the key and SIGTSTP from kill, under a shell
#            with job control: stopped with the terminal's settings given
#            back; after fg the whole screen is drawn again, and Ctrl-C then
#            ends it with exit code 255;
#   fault    a crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT,
#            SIGTRAP, SIGSYS, SIGXCPU or SIGXFSZ from kill, in turn: exit
#            code 128 + the signal, or 1 where a sanitizer reports it
#            (HOSTILE_SANITIZED=1: SIGSEGV, SIGBUS and SIGFPE), with the
#            cursor shown again.
# After every run the terminal's settings are as they were before it (where
# the terminal still exists) and the program's process is gone.
# Usage: hostile_signal_test.sh PROGRAM SIGNAL SAMPLES-FOLDER, PROGRAM the
# viewer (run on a copy of the samples) or the demo. HOSTILE_SIGNAL_RUNS
# sets the number of runs (30), HOSTILE_SEED the random seed.
# Exit 77 (skipped) without tmux.
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")  # the panes start in another folder
signal=$2
samples=$3
runs=${HOSTILE_SIGNAL_RUNS:-30}
socket="screenshow-signal-$(basename "$program")-$signal-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

ulimit -c 0  # the faults would leave core files in the folder

seed=${HOSTILE_SEED:-$$}
RANDOM=$seed
echo "seed $seed (HOSTILE_SEED=$seed repeats the moments as far as timing allows)"

# What each program shows once it has taken the terminal, and the most keys
# a run may send: fewer than it takes to reach the end (viewer: 10 keys for
# the five samples; demo: 12 waits).
case $(basename "$program") in
  viewer)
    first_text="Number  5 "
    most_keys=9
    folder="$work/samples"
    mkdir "$folder"
    cp "$samples"/*.scr "$samples"/*.blk "$folder/" || fail "no samples in $samples"
    ;;
  demo)
    first_text="a slide show in text mode"
    most_keys=6
    folder=$work
    ;;
  *) fail "no program $program" ;;
esac

# Sleeps MS milliseconds.
sleep_ms() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }

# The random moment: waits a random 0.05 to 1.5 s, sending a random number
# of keys at random times on the way, the last one at least LAST_GAP
# milliseconds before the end.
wait_random_moment() {
  local last_gap=$1 total_ms=$((50 + RANDOM * 1450 / 32767)) keys=$((RANDOM % (most_keys + 1)))
  local span=$((total_ms - last_gap)) at=0 key time times=()
  ((span > 0)) || keys=0
  for ((key = 0; key < keys; key++)); do times+=($((RANDOM * span / 32767))); done
  for time in $(printf '%s\n' "${times[@]}" | sort -n); do
    sleep_ms $((time - at))
    at=$time
    tmux -L "$socket" send-keys -t "$session" x
  done
  sleep_ms $((total_ms - at))
}

# The top 25 rows of the screen, the program's picture.
picture() { screen | head -n 25; }

# Checks that process PID has gone, at most 5 s after its exit code was noted.
expect_gone() {
  local tries=50
  while ! is_gone "$1" && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  is_gone "$1" || fail "run $run: the program's process $1 is still there"
}

# One run with the signal sent by kill or by a key. Every fifth run of
# SIGTERM and SIGHUP sends it within 30 ms of the start instead, while the
# program may still be taking the terminal.
run_ended() {
  start_session "run$run" "$folder" "$program"
  local pid
  pid=$(program_pid)
  if { [ "$signal" = term ] || [ "$signal" = hup ]; } && ((run % 5 == 0)); then
    sleep_ms $((RANDOM % 31))
    kill "-$(tr a-z A-Z <<<"$signal")" "$pid"
    expect_end $((128 + $(kill -l "$signal")))
    expect_gone "$pid"
    tmux -L "$socket" kill-session -t "$session" 2>/dev/null
    return
  fi
  wait_for_text "$first_text" || fail "run $run: the program did not start"
  wait_random_moment 0
  case $signal in
    ctrl-c)
      tmux -L "$socket" send-keys -t "$session" C-c
      expect_end 255
      screen | grep -F -q '^C' || fail "run $run: no ^C on the screen"
      ;;
    term)
      kill -TERM "$pid"
      expect_end 143
      ;;
    fault)
      local faults=(SEGV BUS FPE ILL ABRT QUIT TRAP SYS XCPU XFSZ) fault code
      fault=${faults[run % ${#faults[@]}]}
      code=$((128 + $(kill -l "$fault")))
      case $fault in SEGV | BUS | FPE) [ "${HOSTILE_SANITIZED:-0}" = 1 ] && code=1 ;; esac
      kill "-$fault" "$pid"
      expect_end "$code"
      [ "$(tmux -L "$socket" display-message -p -t "$session" '#{cursor_flag}')" = 1 ] ||
        fail "run $run: SIG$fault left the cursor hidden"
      ;;
    hup)
      if ((run % 2 == 0)); then
        kill -HUP "$pid"
        expect_end 129
      else
        tmux -L "$socket" kill-session -t "$session"
        wait_for_file "$work/sessions/$session/rc" || fail "run $run: the program did not end when its terminal closed"
        code=$(cat "$work/sessions/$session/rc")
        [ "$code" = 129 ] || fail "run $run: exit code $code, not 129, when its terminal closed"
      fi
      ;;
  esac
  expect_gone "$pid"
  tmux -L "$socket" kill-session -t "$session" 2>/dev/null
}

# Types a command line into the session's shell.
type_line() {
  tmux -L "$socket" send-keys -t "$session" -l "$1"
  tmux -L "$socket" send-keys -t "$session" Enter
}

# One run stopped with Ctrl-Z and resumed with fg, under an interactive bash.
run_stopped() {
  session="run$run"
  local dir="$work/sessions/$session"
  mkdir -p "$dir"
  new_tmux_session "$session" "$folder" "env TERM=xterm-256color PS1='shell> ' bash --norc --noprofile -i" ||
    fail "tmux did not start"
  wait_for_text "shell>" || fail "run $run: no shell prompt"
  type_line "stty -g >'$dir/before'; sh -c 'echo \$\$ >\"\$0/pid\"; exec \"\$1\"' '$dir' '$program'"
  wait_for_text "$first_text" || fail "run $run: the program did not start"
  local pid
  pid=$(program_pid)
  # The last key well before Ctrl-Z, so that the picture before is the one to come back.
  wait_random_moment 300
  local shown
  shown=$(picture)
  # Every other run stops it from outside, which takes another way through the program.
  if ((run % 2 == 0)); then kill -TSTP "$pid"; else tmux -L "$socket" send-keys -t "$session" C-z; fi
  wait_for_text "Stopped" || fail "run $run: Ctrl-Z did not stop the program"
  type_line "stty -g >'$dir/stopped'; fg"
  wait_for_file "$dir/stopped" || fail "run $run: no settings while stopped"
  cmp -s "$dir/before" "$dir/stopped" || fail "run $run: the terminal was not given back at Ctrl-Z"
  # The whole screen drawn again: the shell's lines are cleared away and
  # the picture is back. The demo may have moved on by itself (its
  # animation, its prompt), so only the viewer's picture must be the same.
  local tries=50
  while { screen | grep -F -q -e "Stopped" -e "shell>"; } && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ "$tries" -gt 0 ] || fail "run $run: the screen was not drawn again after fg"
  [ -n "$(picture | tr -d ' \n')" ] || fail "run $run: the screen is empty after fg"
  if [ "$(basename "$program")" = viewer ]; then
    tries=30
    while [ "$(picture)" != "$shown" ] && [ "$tries" -gt 0 ]; do
      sleep 0.1
      tries=$((tries - 1))
    done
    [ "$tries" -gt 0 ] || fail "run $run: after fg the picture is not the one before Ctrl-Z"
  fi
  tmux -L "$socket" send-keys -t "$session" C-c
  wait_for_text "shell>" || fail "run $run: Ctrl-C did not end the program after fg"
  type_line "code=\$?; stty -g >'$dir/after'; echo \$code >'$dir/rc'"
  expect_end 255
  expect_gone "$pid"
  tmux -L "$socket" kill-session -t "$session" 2>/dev/null
}

started=$SECONDS
for ((run = 1; run <= runs; run++)); do
  case $signal in
    ctrl-c | term | hup | fault) run_ended ;;
    ctrl-z) run_stopped ;;
    *) fail "no signal $signal" ;;
  esac
done
echo "passed: $runs runs of $(basename "$program") with $signal in $((SECONDS - started)) s"

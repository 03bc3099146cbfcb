#!/bin/sh
# CPU used while waiting: demo at its first key wait, viewer in its first
# WaitKey (on the samples) and the plain peer's busy poll, side by side in
# tmux for SECONDS; CPU time from /proc/PID/schedstat (nanoseconds on a CPU),
# or where the kernel keeps none, user + system from /proc/PID/stat.
# Usage: cpu_wait.sh BIN_DIR BENCH_DIR SAMPLES_DIR SECONDS
# Prints one line per program: cpu NAME <percent of a core>
set -u
bin=$1
bench=$2
samples=$3
seconds=$4
work=$(mktemp -d)
socket="screenshow-bench-$$"
. "$(dirname "$0")/../tests/support/tmux_lib.sh"

# CPU time of process $1 so far, in nanoseconds.
cpu_ns() {
  if [ -r "/proc/$1/schedstat" ]; then
    awk '{ print $1 }' "/proc/$1/schedstat"
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$1/stat"
  fi
}

start_session demo "$work" "$bin/demo"
wait_for_text "a slide show in text mode" || fail "the demo's first slide did not show"
demo_pid=$(program_pid)
start_session viewer "$samples" "$bin/viewer"
wait_for_text "Image kind" || fail "the viewer's frame did not show"
viewer_pid=$(program_pid)
start_session busy "$work" "$bench/plain_peer" busy
busy_pid=$(program_pid)

start=$(date +%s.%N)
demo_before=$(cpu_ns "$demo_pid")
viewer_before=$(cpu_ns "$viewer_pid")
busy_before=$(cpu_ns "$busy_pid")
sleep "$seconds"
demo_after=$(cpu_ns "$demo_pid")
viewer_after=$(cpu_ns "$viewer_pid")
busy_after=$(cpu_ns "$busy_pid")
end=$(date +%s.%N)

for name in demo viewer busy; do
  eval "used=\$((\${name}_after - \${name}_before))"
  awk -v n="$name" -v t="$used" -v a="$start" -v b="$end" 'BEGIN { printf "cpu %s %.3f\n", n, 100 * t / 1e9 / (b - a) }'
done

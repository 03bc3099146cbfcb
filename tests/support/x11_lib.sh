# What the tests in a real X terminal share: the tools they need, a scratch
# folder ($work) removed at the end with the X server and the terminal
# ($xvfb_pid, $terminal_pid) stopped, waiting for a file the terminal writes,
# and an X server of their own. Source it first thing after the arguments.

# The Debian package of each program, for the skip message.
package_of() {
  case "$1" in
    urxvt) echo rxvt-unicode ;;
    Xvfb) echo xvfb ;;
    xwd) echo x11-apps ;;
    xwdtopnm) echo netpbm ;;
    *) echo "$1" ;;
  esac
}

# Skips the test (exit 77) when a program it names is missing.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is missing: skipped (Debian's $(package_of "$tool"); scripts/packages-test installs it)"
      exit 77
    fi
  done
}

work=$(mktemp -d)
xvfb_pid=""
terminal_pid=""
cleanup() {
  [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Waits up to $2 seconds (in tenths) for file $1 to exist and hold something.
wait_for_file() {
  tenths=$(($2 * 10))
  while [ ! -s "$1" ] && [ "$tenths" -gt 0 ]; do
    sleep 0.1
    tenths=$((tenths - 1))
  done
  [ -s "$1" ]
}

# Starts Xvfb with a screen of $1 (WIDTHxHEIGHTxDEPTH) and exports its
# DISPLAY; sets xvfb_pid. Where no X server can start, the test is skipped
# (exit 77), saying why. The server picks a free display itself and names it
# on descriptor 3.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  if ! wait_for_file "$work/display" 10; then
    echo "the X server (Xvfb) cannot start here: skipped"
    sed -n 1,5p "$work/xvfb.log"
    exit 77
  fi
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
}

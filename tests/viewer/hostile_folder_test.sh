#!/bin/bash
# The viewer in a real terminal (tmux) started in a folder it cannot list.
# A folder without read permission (entered as nobody when run as root):
# the viewer ends at once with exit code 0 (an empty folder's end), the
# terminal's settings as they were, and one line on standard error below the
# picture, "viewer: .: Permission denied", that says why nothing was shown.
# Usage: hostile_folder_test.sh VIEWER. Exit 77 (skipped) without tmux, or
# as root without setpriv or a viewer that nobody may run, even copied.
set -u
viewer=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
socket="screenshow-folder-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

run_as=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv is missing: skipped"; exit 77; }
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 711 "$work"
  # A build in a folder nobody may enter (a clone in mktemp -d, say) runs
  # from a copy in the test's own folder.
  if ! "${run_as[@]}" test -x "$viewer"; then
    cp "$viewer" "$work/viewer" && chmod 755 "$work/viewer" && viewer=$work/viewer
  fi
  "${run_as[@]}" test -x "$viewer" || { echo "nobody may not run $viewer: skipped"; exit 77; }
fi

# Runs the viewer in FOLDER (prepared by the case) and checks its end and its line.
expect_line() {
  local name=$1 folder=$2 line=$3
  expect_end 0
  wait_for_text "$line" 5 || fail "$name: no '$line' on the screen"
  [ "$(screen | grep -c -F -- "$line")" = 1 ] || fail "$name: '$line' shown more than once"
  echo "ok: $name"
}

# unreadable: mode 311, so it can be entered but not listed.
folder="$work/unreadable"
mkdir -p "$folder"
printf 'x' >"$folder/hidden.scr"
chmod 311 "$folder"
start_session unreadable "$folder" "${run_as[@]}" "$viewer"
expect_line unreadable "$folder" "viewer: .: Permission denied"

echo "passed: the viewer names the folder it cannot list"

#!/bin/bash
# The installed show tells the truth: cmake --install into a prefix, the
# installed demo played to its end in a real terminal (tmux), and its closing
# screen names no path of the clone (build/, ./run-demo) but commands that
# run as written with the installation's programs on PATH, in a home of
# their own (tests/package/package_test.sh runs them from the package too).
# Usage: demo_installed_test.sh BUILD_DIR. Exit 77 (skipped) when tmux is missing.
set -u
build=$1
socket="screenshow-installed-$$"
. "$(dirname "$0")/../support/tmux_lib.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

start_session show "$work" "$prefix/bin/demo"
wait_for_text "a slide show in text mode" || fail "the first slide did not show"
for text in "2000 cells: 80 across" "The attribute byte" "Foregrounds, bits 3-0" \
  "Boxes, blocks and shades" "How the windmill turned" "Three kinds of image" \
  "How the cells are packed" "Two variants" "Try it on the samples" \
  "The next image is a" "image 18: a block" "for watching"; do
  tmux -L "$socket" send-keys -t show Space
  wait_for_text "$text" 15 || fail "\"$text\" did not show"
done
expect_end 0
screen show >"$work/closing"

if grep -nE 'build/|run-demo|docs/' "$work/closing"; then
  fail "the installed closing screen names the clone's paths"
fi

# The command rows: the frame taken off, the command up to its description.
export HOME=$work/home
mkdir -p "$HOME"
count=0
while IFS= read -r line; do
  count=$((count + 1))
  if [[ $line =~ (^|[ /])(viewer|demo)$ ]]; then
    # Without a terminal the programs stop at once: the path was right.
    (cd "$HOME" && PATH=$prefix/bin:$PATH bash -c "$line" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    [ $status -eq 1 ] && grep -q ': needs a terminal: ' "$work/err" ||
      fail "'$line' did not reach the program (exit status $status): $(cat "$work/err")"
  else
    (cd "$HOME" && PATH=$prefix/bin:$PATH bash -c "set -o pipefail; $line" </dev/null >"$work/out" 2>"$work/err") ||
      fail "'$line' failed: $(cat "$work/err")"
  fi
  echo "ran: $line"
done < <(sed 's/║/ /g' "$work/closing" | LC_ALL=C grep -oE '^ {3,}(mkdir|cd|cp|scrtool|viewer|demo)( [ -~]*)?$' |
         LC_ALL=C sed -E 's/^ +//; s/  .*//; s/ +$//')
[ "$count" -ge 4 ] || fail "only $count commands on the closing screen"
echo "passed"

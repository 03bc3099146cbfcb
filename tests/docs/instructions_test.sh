#!/usr/bin/env bash
# The shell lines that the README, the docs/ pages, the slides and the manual
# pages give run as written, from the folder where they are given, in a fresh clone after the
# build: a temporary folder stands for the clone (a copy of the sources, with
# build/ a link to this build), and HOME is a temporary folder too.
#
# Which lines are shell lines:
# - README.md and docs/*.md: lines of an indented code block whose first
#   word is a command of the project's or one the pages use: cmake, ctest,
#   cd, (cd, cp, mkdir, man, ./run-*, bench/, fuzz/, build/, $VAR, VAR=...,
#   and the programs' bare names (which are not on PATH after a build, so
#   fail), and sudo. Each page is one shell session from the clone's folder:
#   its assignments, and the folder a line ends in (`... && cd DIR`), hold
#   for the lines after it; a line that writes (-o, -d, >, cp, mkdir) must
#   come after the page entered ~/screens-try; a README with sudo lines says
#   that a root shell runs them without sudo.
# - demo/images/*.screen: in a picture row, a stretch that starts (after the
#   frame and at least two blanks, or at the row's start) with "(cd ", "cd ",
#   "build/" or "./", and ends at two blanks or a glyph that is not ASCII;
#   and no slide may name a scrtool command without the program's path;
#   the installed show's closing screen (19-thanks-installed.screen): the
#   rows that start with mkdir, cd, cp, scrtool, viewer or demo, run with the
#   installation's programs on PATH, as written.
# - man/scrtool.1: the lines of EXAMPLES, run with the programs on PATH in a
#   folder holding the samples, as the page says; man/viewer.1: the lines of
#   FILES, with /usr read as the test's installation prefix.
#
# How each is checked:
# - lines that build or run the suites (cmake, ctest, ./run-*, bench/run,
#   fuzz/run) are not run here: the build given stands for the README's build
#   commands, and the test installs it into ~/.local as the README's install
#   line does; for the scripts, the script named must exist and be executable;
# - "sudo apt install" of the Debian package is not run either: the lines
#   after it, until "sudo apt remove", run with that ~/.local installation on
#   PATH and /usr/ read as ~/.local/;
# - lines that start viewer or demo, and scrtool view lines, run without a
#   terminal: they must end
#   with exit status 1 and the program's "needs a terminal" line, which shows
#   that the folder and the program's path were right;
# - every other line must end with exit status 0.
# Usage: instructions_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/clone
export HOME=$work/home
mkdir -p "$root" "$HOME"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  name=$(basename "$entry")
  case $name in build | build-* | .git | '.[!.]*') continue ;; esac
  cp -r "$entry" "$root/"
done
ln -s "$build_dir" "$root/build"
cmake --install "$build_dir" --prefix "$HOME/.local" >/dev/null || { echo "cmake --install failed" >&2; exit 1; }

failures=0
checked=0
is_scratch_checked=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Runs `line` of `where` in bash from `folder`, with the assignments made by
# earlier lines of the same document, and checks it as above.
prelude=""
run_line() {
  local where=$1 folder=$2 line=$3
  checked=$((checked + 1))
  case $line in
    sudo\ apt\ install\ *)
      echo "not run (installs the Debian package; the test's installation stands for it): $line"
      is_package_installed=1
      return ;;
    sudo\ *)
      echo "not run (as root): $line"
      is_package_installed=0
      return ;;
    *cmake\ * | ctest\ * | *\ ctest\ *)
      echo "not run (builds or runs the suite): $line"
      return ;;
    ./run-* | bench/run* | fuzz/run* | [A-Z_]*=*\ fuzz/run*)
      local script=$line
      while [[ $script == [A-Z_]*=* ]]; do script=${script#* }; done
      script=${script%% *}
      [ -x "$source_dir/$script" ] || fail "$where: $script is not an executable script: $line"
      echo "not run (a script that builds): $line"
      return ;;
    [A-Za-z_]*=*)
      case $line in *' '*) ;; *) prelude+="$line"$'\n'; echo "assignment: $line"; return ;; esac ;;
  esac
  # A document's examples write only into the scratch folder: a line that
  # writes (-o, -d, >, cp, mkdir) comes after the document entered it.
  if [ "$is_scratch_checked" = 1 ] && [[ $line =~ (\ -o\ |\ -d\ |\>|^cp\ |^mkdir\ ) ]] &&
    [[ $line != "mkdir -p ~/screens-try && cd ~/screens-try" ]] && [[ $prelude != *"cd ~/screens-try"* ]]; then
    fail "$where: '$line' writes outside the scratch folder (mkdir -p ~/screens-try && cd ~/screens-try first)"
  fi
  local status
  if [[ $line =~ (^|[/ \$])(viewer|demo|V)\)?$ ]] || [[ $line =~ (^|[/ \$])(scrtool|S)\ view([\ ]|$) ]]; then
    (cd "$folder" && bash -c "$prelude$line" </dev/null >"$work/out" 2>"$work/err")
    status=$?
    if [ $status -ne 1 ] || ! grep -q ': needs a terminal: ' "$work/err"; then
      fail "$where: '$line' did not reach the program (exit status $status): $(head -c 300 "$work/err")"
    else
      echo "reaches the program: $line"
    fi
    return
  fi
  (cd "$folder" && bash -c "set -o pipefail; $prelude$line" </dev/null >"$work/out" 2>"$work/err")
  status=$?
  local missing
  missing=$(sed -n 's/^bash: line [0-9]*: \([^:]*\): command not found$/\1/p' "$work/err" | head -n 1)
  if [ $status -eq 127 ] && [ -n "$missing" ]; then
    fail "$where: '$line' needs $missing, which is not installed here (scripts/packages-test must bring it)"
  elif [ $status -ne 0 ]; then
    fail "$where: '$line' ended with exit status $status: $(head -c 300 "$work/err")"
  else
    echo "ran: $line"
  fi
  # A line that ends by entering a folder leaves the session there.
  if [[ $line =~ (^|\&\&\ *)(cd\ +[^\ \;\&\|\(\)]+)$ ]]; then
    prelude+="${BASH_REMATCH[2]}"$'\n'
  fi
}

# ---- README.md and docs/*.md ----
# Each document runs as one shell session from the clone's folder: its
# assignments and the folders its lines end in (`... && cd DIR`) hold for
# the lines after them.
# Every page runs twice in the same home: an example must work again over
# what it made the first time.
check_document() {
  local document=$1 minimum=$2 count=0 line pass where
  for pass in 1 2; do
    where=$document
    [ "$pass" = 1 ] || where="$document (run again)"
    prelude=""
    is_package_installed=0
    is_scratch_checked=1
    while IFS= read -r line; do
      line=${line#    }
      count=$((count + 1))
      if [ "$is_package_installed" = 1 ]; then
        PATH=$HOME/.local/bin:$PATH run_line "$where" "$root" "${line//\/usr\//$HOME/.local/}"
      else
        run_line "$where" "$root" "$line"
      fi
    done < <(grep -E '^    (cmake|ctest|cd|\(cd|cp|mkdir|man|\./run-|bench/|fuzz/|build/|\$[A-Z]|[A-Z_]+=|scrtool|viewer|demo|sudo)' \
      "$source_dir/$document")
  done
  is_scratch_checked=0
  [ "$count" -ge "$((minimum * 2))" ] || fail "$document: only $((count / 2)) shell lines found"
}

# The "$ " lines of a page's art-pack examples, run twice with the installed
# programs on PATH from `folder`, which holds a pack: the samples and a piece
# of ANSI art, and the pack as it came, pack.zip, holding intro.ans.
check_pack_lines() {
  local document=$1 folder=$2 minimum=$3 count=0 line pass
  for pass in 1 2; do
    prelude=""
    is_scratch_checked=0
    while IFS= read -r line; do
      count=$((count + 1))
      PATH=$HOME/.local/bin:$PATH run_line "$document \$ line" "$folder" "$line"
    done < <(sed -n 's/^    \$ \(scrtool .*\)$/\1/p' "$source_dir/$document" | sed -E 's/ +# .*$//')
  done
  [ "$count" -ge "$((minimum * 2))" ] || fail "$document: only $((count / 2)) \$ lines of scrtool found"
}
make_pack() {
  mkdir -p "$1"
  cp "$build_dir"/samples/* "$1/"
  printf '\033[1;33;44mA piece\033[0m of art\r\n\033[31m\xdb\xdb\xb2\xb1\xb0\r\n' >"$1/piece.ans"
  mkdir "$1.zipped" && cp "$1/piece.ans" "$1.zipped/intro.ans" && (cd "$1.zipped" && zip -q ../pack.zip intro.ans) &&
    mv "$1/../pack.zip" "$1/" && rm -r "$1.zipped" || fail "make_pack: pack.zip was not made"
}

# The worked example's source, saved in the scratch folder as the page asks.
mkdir -p "$HOME/screens-try"
awk '/^    # hello.screen/ { on = 1 } on && /^[^ ]/ { exit } on { sub(/^    /, ""); print }' \
  "$source_dir/docs/making-images.md" >"$HOME/screens-try/hello.screen"
[ -s "$HOME/screens-try/hello.screen" ] || fail "docs/making-images.md: no hello.screen example found"
check_document README.md 12
make_pack "$work/pack-try/pack"
cp "$work/pack-try/pack/pack.zip" "$work/pack-try/"  # the archive beside its folder, as downloaded
check_pack_lines README.md "$work/pack-try" 5
make_pack "$work/art-try"
check_pack_lines docs/art.md "$work/art-try" 2
check_document docs/making-images.md 20
for page in "$source_dir"/docs/*.md; do
  case $(basename "$page") in making-images.md) continue ;; esac
  check_document "docs/$(basename "$page")" 0
done
# Each of the README's "sudo" lines says how a root shell runs it.
if grep -nE '^    sudo ' "$source_dir/README.md" >/dev/null; then
  grep -qE 'in a root shell, the same line(s)? without `sudo`' "$source_dir/README.md" ||
    fail "README.md: the sudo lines do not say that a root shell runs them without sudo"
fi
# ---- the slides ----
prelude=""
slide_lines=0
for slide in "$source_dir"/demo/images/*.screen; do
  case $slide in *-installed.screen) continue ;; esac
  while IFS= read -r line; do
    slide_lines=$((slide_lines + 1))
    run_line "$(basename "$slide")" "$root" "$line"
  done < <(awk '/^picture/ { on = 1; next } on && !/^\|/ { on = 0 } on' "$slide" | sed 's/^|//; s/|$//; s/║/ /g' |
           LC_ALL=C grep -oE '(^|  )(\(cd |cd |build/|\./)[ -~]*' | LC_ALL=C sed -E 's/^ +//; s/  .*//')
done
if LC_ALL=C grep -nE '(^|[^/a-z])scrtool +(info|encode|decode|source|ansi|png)' "$source_dir"/demo/images/[0-9]*[0-9a-z].screen |
  LC_ALL=C grep -v -- '-installed.screen:'; then
  fail "slides: scrtool is named without its path (build/bin/scrtool), but it is not on PATH after the build"
fi
[ "$slide_lines" -ge 4 ] || fail "slides: only $slide_lines shell lines found"

# The installed show's closing screen: its lines run as written with the
# installation's programs on PATH, twice (the package test runs them from the
# package's programs too).
prelude=""
installed_lines=0
while IFS= read -r line; do
  installed_lines=$((installed_lines + 1))
  PATH=$HOME/.local/bin:$PATH run_line 19-thanks-installed.screen "$HOME" "$line"
  PATH=$HOME/.local/bin:$PATH run_line "19-thanks-installed.screen (again)" "$HOME" "$line"
done < <(awk '/^picture/ { on = 1; next } on && !/^\|/ { on = 0 } on' "$source_dir/demo/images/19-thanks-installed.screen" |
         sed 's/^|//; s/|$//; s/║/ /g' | LC_ALL=C grep -oE '^ {3,}(mkdir|cd|cp|scrtool|viewer|demo)( [ -~]*)?$' |
         LC_ALL=C sed -E 's/^ +//; s/  .*//')
[ "$installed_lines" -ge 4 ] || fail "the installed closing screen: only $installed_lines shell lines found"

# ---- the manual pages ----
# The lines between .nf and .fi of a section, with roff's escapes undone.
man_lines() {
  awk -v section="$2" '/^\.SH / { on = ($0 == ".SH " section) } on && /^\.nf/ { lines = 1; next }
                       /^\.fi/ { lines = 0 } on && lines && !/^\./ { print }' "$1" | sed 's/\\-/-/g; s/\\(ti/~/g'
}
prelude=""
samples=$work/man-samples
cp -r "$build_dir/samples" "$samples"
man_count=0
while IFS= read -r line; do
  man_count=$((man_count + 1))
  PATH=$build_dir/bin:$PATH run_line scrtool.1 "$samples" "$line"
done < <(man_lines "$source_dir/man/scrtool.1" EXAMPLES)
while IFS= read -r line; do
  man_count=$((man_count + 1))
  PATH=$HOME/.local/bin:$PATH run_line viewer.1 "$HOME" "${line//\/usr\//$HOME/.local/}"
done < <(man_lines "$source_dir/man/viewer.1" FILES)
[ "$man_count" -ge 6 ] || fail "manual pages: only $man_count shell lines found"

echo "$checked lines checked, $failures failed"
[ "$failures" -eq 0 ]

#!/bin/sh
# A build by hand on a machine without the test tools: with GoogleTest and
# libvterm hidden (libvterm from pkg-config, GoogleTest from CMake), and with
# make rather than Ninja, `cmake -S . -B build` leaves the test suite out,
# saying in one line which is missing and what brings it, and the build makes
# the three programs, which run; -DSCREENSHOW_TESTS=ON stops the configure
# with the same line.
# Usage: bare_build_test.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "bare_build_test: $*" >&2
  exit 1
}

# Every pkg-config file of the system but libvterm's.
mkdir "$work/pkgconfig"
for folder in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
  for pc in "$folder"/*.pc; do
    [ -e "$pc" ] || continue
    case $(basename "$pc") in vterm.pc) continue ;; esac
    [ -e "$work/pkgconfig/$(basename "$pc")" ] || ln -s "$pc" "$work/pkgconfig/"
  done
done
export PKG_CONFIG_LIBDIR="$work/pkgconfig"
unset CMAKE_GENERATOR GTest_DIR PKG_CONFIG_PATH
hide_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON

cmake -S "$source_dir" -B "$work/build" -G "Unix Makefiles" $hide_gtest >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the configure failed"; }
line=$(grep 'test suite' "$work/configure.log") || { cat "$work/configure.log" >&2; fail "no line about the tests"; }
[ "$(printf '%s\n' "$line" | wc -l)" -eq 1 ] || fail "more than one line about the tests: $line"
case $line in
  *"GoogleTest and libvterm cannot be found"*"apt-get install libgtest-dev libvterm-dev"*) ;;
  *) fail "the line says: $line" ;;
esac
[ ! -e "$work/build/tests" ] || fail "the tests were configured all the same"

make -C "$work/build" -j "${BUILD_JOBS:-4}" >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; fail "make failed"; }
for program in demo viewer scrtool; do
  [ -x "$work/build/bin/$program" ] || fail "no bin/$program"
  "$work/build/bin/$program" --version >/dev/null || fail "bin/$program --version failed"
done
[ -s "$work/build/samples/sunset.scr" ] || fail "no samples"

# Required, they stop the configure with the same advice.
if cmake -S "$source_dir" -B "$work/required" -G "Unix Makefiles" $hide_gtest -DSCREENSHOW_TESTS=ON \
  >"$work/required.log" 2>&1; then
  fail "-DSCREENSHOW_TESTS=ON configured without GoogleTest and libvterm"
fi
tr -s ' \n' '  ' <"$work/required.log" | grep -q 'SCREENSHOW_TESTS is ON, but GoogleTest and libvterm cannot be found; to build the tests: sudo apt-get install libgtest-dev libvterm-dev' ||
  { cat "$work/required.log" >&2; fail "-DSCREENSHOW_TESTS=ON did not say what is missing"; }
echo "bare_build_test: passed"

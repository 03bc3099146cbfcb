#!/bin/sh
# lintian, Debian's package checker, finds no error and no warning in the
# package that cpack makes of this build: among them, a copyright file in the
# machine-readable format, the native package's changelog.gz, the hardening
# flags (fortify, stack protector, relro and now, PIE) and stripped programs.
# Usage: lintian_test.sh CPACK BUILD_DIR. Exit 77 (skipped) without lintian.
set -eu
cpack=$1
build=$2

for tool in lintian dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "lintian_test: skipped: $tool is missing (apt-get install lintian dpkg-dev file)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "lintian_test: cpack failed" >&2; exit 1; }
deb=$(ls "$work"/out/screenshow_*.deb)

# Every tag, information included, is shown; errors and warnings fail.
status=0
lintian --info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if [ $status -ne 0 ] || grep -q '^[EW]: ' "$work/lintian.log"; then
  echo "lintian_test: lintian reports errors or warnings (exit status $status)" >&2
  exit 1
fi
echo "lintian_test: no error and no warning"

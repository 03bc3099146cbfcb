#!/bin/sh
# The manual page of the .screen source (man/screen-source.5) is kept in step
# with docs/screen-source.md by hand; this checks that they agree where a slip
# is likely: the same sections in the same order (the markdown's headings, the
# page's .SH and .SS lines past NAME, SYNOPSIS and DESCRIPTION), every term the
# markdown marks as code (`...`) appears in the page as it reads, and every
# manual page formats without a warning.
# Usage: source_manual_test.sh SOURCE_DIR
set -eu
source_dir=$1
markdown=$source_dir/docs/screen-source.md
page=$source_dir/man/screen-source.5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "source_manual_test: $*" >&2
  status=1
}

# Headings, upper case, without the code marks.
grep -E '^###? ' "$markdown" | sed -E 's/^#+ //; s/`//g' | tr a-z A-Z >"$work/markdown-sections"
grep -E '^\.S[HS] ' "$page" | sed -E 's/^\.S[HS] //; s/"//g' |
  grep -vxE 'NAME|SYNOPSIS|DESCRIPTION|SEE ALSO' >"$work/page-sections"
if ! cmp -s "$work/markdown-sections" "$work/page-sections"; then
  fail "the sections differ (markdown < > page):"
  diff "$work/markdown-sections" "$work/page-sections" >&2 || true
fi

# The page as a reader sees it, on one line: no hyphenation, no adjustment.
LC_ALL=C.UTF-8 groff -man -Tutf8 -rHY=0 -rLL=2000n -P-cbu "$page" 2>/dev/null | tr -s ' \n' '  ' >"$work/page-text"
[ -s "$work/page-text" ] || fail "groff gave no text for $page"
# The markdown's code terms outside its code blocks; the line naming the
# manual page itself is not in the page.
awk '/^```/ { fenced = !fenced; next } !fenced' "$markdown" | grep -v 'screen-source(5)' |
  grep -oE '`[^`]+`' | tr -d '`' | sort -u >"$work/terms"
while IFS= read -r term; do
  grep -qF -- "$term" "$work/page-text" || fail "the page does not mention '$term'"
done <"$work/terms"
[ "$(wc -l <"$work/terms")" -ge 20 ] || fail "only $(wc -l <"$work/terms") code terms found in $markdown"

for manual in "$source_dir"/man/*.[1-9]; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manual" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$manual"): $warnings"
done
exit $status

#!/usr/bin/env bash
# The manual page renders without a warning. Called with the deliverables,
# like the other end-to-end tests, and scalelist-analyse in E2E_ANALYSE;
# skipped (77) without groff.
set -euo pipefail
# The page as the build configures it, beside the program.
analyse=${E2E_ANALYSE:?the path of scalelist-analyse}
page=$(dirname "$analyse")/man/scalelist-analyse.1
version=$("$analyse" --version)
version=${version#scalelist-analyse }
command -v groff >/dev/null || { echo "groff is missing: skipped"; exit 77; }
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: groff warns:" >&2; echo "$warnings" >&2; exit 1; }
text=$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
for heading in BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN RÜCKGABEWERT DATEIEN BEISPIELE; do
    grep -q "^$heading" <<<"$text" || { echo "FAIL: no section $heading" >&2; exit 1; }
done
grep -q "^\.TH SCALELIST-ANALYSE 1 .* \"scalelist $version\" " "$page" ||
    { echo "FAIL: the page does not carry version $version" >&2; exit 1; }
# Every option that --help names has its entry in the page's list of
# options (a ".TP" paragraph headed by it), and every entry is an option of
# --help: a new option without its entry fails here.
help_options=$("$analyse" --help | grep -oE '^ +(-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u)
page_options=$(awk 'previous == ".TP" { print } { previous = $0 }' "$page" | grep -oE '\\-\\-[a-z-]+' |
    sed 's/\\//g' | sort -u)
[ "$(wc -l <<<"$help_options")" -ge 10 ] || { echo "FAIL: --help names too few options" >&2; exit 1; }
missing=$(comm -23 <(echo "$help_options") <(echo "$page_options"))
[ -z "$missing" ] || { echo "FAIL: the page has no entry for:" $missing >&2; exit 1; }
unknown=$(comm -13 <(echo "$help_options") <(echo "$page_options"))
[ -z "$unknown" ] || { echo "FAIL: the page describes options --help does not name:" $unknown >&2; exit 1; }
echo PASS

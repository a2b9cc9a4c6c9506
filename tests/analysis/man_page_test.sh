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
for option in --csv --svg --footage --reference --pipes --pitch --temperature --wind --mouth --cutup \
    --intonation --wall --seam --stopped --open --wood --help --version; do
    grep -q -- "$option" <<<"$text" || { echo "FAIL: the page does not describe $option" >&2; exit 1; }
done
echo PASS

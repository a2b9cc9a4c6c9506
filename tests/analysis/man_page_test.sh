#!/usr/bin/env bash
# The manual page renders without a warning. Called with the deliverables,
# like the other end-to-end tests; skipped (77) without groff.
set -euo pipefail
page=$(dirname "$0")/../../man/scalelist-analyse.1
command -v groff >/dev/null || { echo "groff is missing: skipped"; exit 77; }
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: groff warns:" >&2; echo "$warnings" >&2; exit 1; }
text=$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
for heading in BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN RÜCKGABEWERT DATEIEN BEISPIELE; do
    grep -q "^$heading" <<<"$text" || { echo "FAIL: no section $heading" >&2; exit 1; }
done
echo PASS

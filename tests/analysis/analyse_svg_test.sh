#!/usr/bin/env bash
# The whole road of the picture: two lists typed into the real program and
# written to its text file, one on the normal scale and one 2 HT narrower;
# scalelist-analyse draws them, a real SVG renderer (rsvg-convert) makes a
# PNG of it, and the curves' pixels must lie on the zero line and 2 HT
# below it. Then, on lists made from docs/Stadtkir.TXT: a grey print tells
# twelve stops apart, long labels stay in their legend column, a failed
# write leaves the old picture whole, and no redirection makes the picture
# replace a list. Called with the deliverables, and scalelist-analyse in
# E2E_ANALYSE.
source "$(dirname "$0")/../e2e/lib.sh"

ANALYSE=$(realpath "${E2E_ANALYSE:?the path of scalelist-analyse}")
TEMP=$E2E_DIR/TEMP
command -v rsvg-convert >/dev/null || fail "rsvg-convert is missing (Debian package librsvg2-bin)"
command -v python3 >/dev/null || fail "python3 is missing"
HERE=$(cd "$(dirname "$0")" && pwd)
CHECK=$HERE/svg_check.py
STADTKIRCHE=$HERE/../../docs/Stadtkir.TXT



# 155,5 mm at 8' C halving every 16 semitones is 12,07 mm at h3; 2 HT
# narrower is 2^(-2/16) of both.
store_two_lists Geigenprinzipal 142,6 11,07
[ -f "$TEMP/Dom.TXT" ] || fail "no text file written"

status=0
"$ANALYSE" --svg "$E2E_DIR/bild.svg" "$TEMP/Dom.TXT" >"$E2E_DIR/report.txt" 2>"$E2E_DIR/errors.txt" || status=$?
[ "$status" = 0 ] || fail "scalelist-analyse ended with $status: $(cat "$E2E_DIR/errors.txt")"
grep -qF "  Abweichung in HT bei  C: 0,0" "$E2E_DIR/report.txt" || fail "no deviation 0,0 at C: $(cat "$E2E_DIR/report.txt")"
grep -qF "  Abweichung in HT bei  C: -2,0" "$E2E_DIR/report.txt" || fail "no deviation -2,0 at C"


python3 "$CHECK" curves "$E2E_DIR/bild.svg" "$E2E_DIR/bild.png" || fail "the picture is wrong"

W=$E2E_DIR/work
mkdir -p "$W"
# Twelve stops, 0.8 HT apart: in grey each pair differs in two of grey, dash
# and marker, and every curve looks like its legend sample.
python3 "$CHECK" lists "$STADTKIRCHE" 12 "$W/zwoelf.TXT"
"$ANALYSE" --svg "$W/zwoelf.svg" "$W/zwoelf.TXT" >/dev/null 2>"$W/errors.txt" ||
    fail "12 lists: $(cat "$W/errors.txt")"
python3 "$CHECK" grey "$W/zwoelf.svg" "$W" || fail "a grey print does not tell the stops apart"

# Labels longer than a column wraps inside it.
python3 "$CHECK" lists "$STADTKIRCHE" 12 "$W/lang.TXT" long
"$ANALYSE" --svg "$W/lang.svg" "$W/lang.TXT" >/dev/null || fail "long labels: not drawn"
python3 "$CHECK" columns "$W/lang.svg" "$W/lang.png" || fail "a legend label runs into the next column"

# A write that fails (the file size limit) leaves the old picture whole.
cp "$W/lang.svg" "$W/alt.svg"
status=0
(trap '' XFSZ; ulimit -f 8; exec "$ANALYSE" --svg "$W/alt.svg" "$W/zwoelf.TXT") >/dev/null 2>"$W/errors.txt" || status=$?
[ "$status" = 1 ] || fail "a picture too big to write ended with $status"
grep -qF "alt.svg: Bild nicht geschrieben: Datei zu groß" "$W/errors.txt" ||
    fail "no message for the failed write: $(cat "$W/errors.txt")"
cmp -s "$W/lang.svg" "$W/alt.svg" || fail "the failed write changed the old picture"
[ -z "$(find "$W" -name '.alt.svg*')" ] || fail "the temporary file of the failed write is left"

# Redirections: standard input or output that is a list (or the picture).
cp "$W/zwoelf.TXT" "$W/liste.TXT"
status=0
"$ANALYSE" --svg "$W/zwoelf.svg" - <"$W/zwoelf.svg" >/dev/null 2>"$W/errors.txt" || status=$?
[ "$status" = 2 ] || fail "the picture as standard input: status $status"
[ "$(cat "$W/errors.txt")" = "scalelist-analyse: das Bild (--svg $W/zwoelf.svg) wäre die Eingabedatei \"-\"; keine Datei gelesen oder geschrieben" ] ||
    fail "the picture as standard input: $(cat "$W/errors.txt")"
status=0
"$ANALYSE" --svg - "$W/liste.TXT" >>"$W/liste.TXT" 2>"$W/errors.txt" || status=$?
[ "$status" = 2 ] || fail "standard output into the list: status $status"
cmp -s "$W/zwoelf.TXT" "$W/liste.TXT" || fail "the picture went into the list"

# One page on standard output, straight into the renderer.
"$ANALYSE" --svg - "$STADTKIRCHE" | rsvg-convert -f png -o "$W/stdout.png" || fail "--svg - does not render"
[ "$(head -c 4 "$W/stdout.png" | tail -c 3)" = PNG ] || fail "--svg - gave no picture"
echo "PASS"

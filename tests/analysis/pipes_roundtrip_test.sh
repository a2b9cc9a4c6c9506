#!/usr/bin/env bash
# The whole road of the pipe dimensions: a Prinzipal 8' and a Gedackt 8'
# typed into the real program and written to its text file, while the
# user's scalelist.conf holds pipe keys (which the program must take and
# ignore); scalelist-analyse --pipes --csv reads the file with those
# settings, and Python's csv module reads its output back. Then a bad value
# in the file and an option over it. Called with the deliverables, and
# scalelist-analyse in E2E_ANALYSE.
#
# The expected figures are the check values computed outside the program
# (Python, see tests/analysis/pipes_test.cpp): 8' C with D = 155,5 at
# 443 Hz and 15 °C: 65,85 Hz, 488,5, 122,1, 30,5 mm, flue 0,67, open
# 2309,7 mm, stopped 1064,8 mm; at 440 Hz and 18 °C open 2340,9 mm.
source "$(dirname "$0")/../e2e/lib.sh"

ANALYSE=$(realpath "${E2E_ANALYSE:?the path of scalelist-analyse}")
TEMP=$E2E_DIR/TEMP
command -v python3 >/dev/null || fail "python3 is missing"

export XDG_CONFIG_HOME=$E2E_DIR/config
mkdir -p "$XDG_CONFIG_HOME/scalelist"
CONF=$XDG_CONFIG_HOME/scalelist/scalelist.conf
printf '# Werkstatt\npitch = 443\ntemperature = 15\n' >"$CONF"

store_two_lists Gedackt 155,5 12,07
[ -f "$TEMP/Dom.TXT" ] || fail "no text file written"

status=0
"$ANALYSE" --pipes --csv "$TEMP/Dom.TXT" >"$E2E_DIR/pipes.csv" 2>"$E2E_DIR/errors.txt" || status=$?
[ "$status" = 0 ] || fail "scalelist-analyse ended with $status: $(cat "$E2E_DIR/errors.txt")"
"$ANALYSE" --pipes --csv --pitch 440 --temperature=18 "$TEMP/Dom.TXT" >"$E2E_DIR/given.csv" ||
    fail "scalelist-analyse with options ended with $?"

cat >"$E2E_DIR/check.py" <<'PY'
import csv, re, sys

header = ("Orgel;Werk;Register;Fußzahl;Datum;Ton;Frequenz (Hz);Durchmesser/Weite (mm);Umfang (mm);"
          "Plattenbreite (mm);Labienbreite (mm);Aufschnitt (mm);Kernspalte (mm);Körperlänge (mm);Bauart;"
          "Stimmton (Hz);Temperatur (°C);Winddruck (mm WS);Labium (Teil des Umfangs);Aufschnittverhältnis;"
          "Intonationszahl;Wandstärke (mm);Lötzugabe (mm);Tiefe (Teil der Weite);"
          "Röhrchen (Teil des Durchmessers);Röhrchenlänge (Teil der Körperlänge)").split(";")
cut_columns = ["Plattenlänge (mm)", "Fußlänge (mm)", "Fußloch (mm)", "Fußplatte R (mm)", "Fußplatte r (mm)",
               "Fußplatte Winkel (°)", "Zinn (%)", "Gewicht Körper (g)", "Gewicht Fuß (g)", "Kosten (€)"]
header += cut_columns
# Empty for the builds they do not belong to: metal, not half-stopped; the
# cut list's where its settings are not given.
optional_columns = {"Tiefe (Teil der Weite)", "Röhrchen (Teil des Durchmessers)",
                    "Röhrchenlänge (Teil der Körperlänge)"} | set(cut_columns)
text_columns = {"Orgel", "Werk", "Register", "Fußzahl", "Datum", "Ton", "Bauart"}
number = re.compile(r"-?\d+(,\d+)?")
failed = False

def fail(message):
    global failed
    print(message)
    failed = True

def rows(path):
    raw = open(path, "rb").read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        fail(f"{path}: no byte-order mark")
    if b"\r\n" not in raw or raw.replace(b"\r\n", b"").count(b"\n") != 0:
        fail(f"{path}: not every line ends with CR LF")
    with open(path, encoding="utf-8-sig", newline="") as f:
        table = list(csv.reader(f, delimiter=";"))
    if table[0] != header:
        fail(f"{path}: header {table[0]}")
    found = [dict(zip(header, row)) for row in table[1:]]
    for row in found:
        if len(row) != len(header):
            fail(f"{path}: a row of {len(row)} fields")
        for name, value in row.items():
            if name in optional_columns and value == "":
                continue
            if name not in text_columns and not number.fullmatch(value):
                fail(f"{path}: {row['Register']} {row['Ton']}: {name} {value!r} is no number")
    return found

def num(text):
    return float(text.replace(",", "."))

def expect(row, name, value):
    if row[name] != value:
        fail(f"{row['Register']} {row['Ton']}: {name} is {row[name]!r}, expected {value!r}")

conf, given = rows(sys.argv[1]), rows(sys.argv[2])
for table in (conf, given):
    for stop in ("Prinzipal", "Gedackt"):
        tones = [row["Ton"] for row in table if row["Register"] == stop]
        if len(tones) != 60 or tones[0] != "C" or tones[-1] != "h3":
            fail(f"{stop}: tones {tones[:2]}..{tones[-1:]} ({len(tones)})")

by = {(row["Register"], row["Ton"]): row for row in conf}
prinzipal, gedackt = by[("Prinzipal", "C")], by[("Gedackt", "C")]
for row in (prinzipal, gedackt):
    for name, value in (("Orgel", "Dom"), ("Werk", "HW"), ("Fußzahl", "8'"), ("Frequenz (Hz)", "65,85"),
                        ("Durchmesser/Weite (mm)", "155,5"), ("Umfang (mm)", "488,5"), ("Plattenbreite (mm)", "488,5"),
                        ("Labienbreite (mm)", "122,1"), ("Aufschnitt (mm)", "30,5"), ("Kernspalte (mm)", "0,69"),
                        ("Stimmton (Hz)", "443"), ("Temperatur (°C)", "15"), ("Winddruck (mm WS)", "70"),
                        ("Labium (Teil des Umfangs)", "0,25"), ("Aufschnittverhältnis", "0,25"), ("Intonationszahl", "2,5")):
        expect(row, name, value)
# From the languid: L 2309,7368 + H 30,5324 (Python, as the unit tests).
expect(prinzipal, "Körperlänge (mm)", "2340,3")
expect(prinzipal, "Bauart", "offen")
expect(gedackt, "Körperlänge (mm)", "1095,3")
expect(gedackt, "Bauart", "gedackt")
# Up the compass the pipes grow shorter, an octave about halving them.
for stop in ("Prinzipal", "Gedackt"):
    lengths = [num(row["Körperlänge (mm)"]) for row in conf if row["Register"] == stop]
    if any(b >= a for a, b in zip(lengths, lengths[1:])):
        fail(f"{stop}: the lengths do not fall tone by tone")
    if not 0.45 < lengths[12] / lengths[0] < 0.55:
        fail(f"{stop}: c is {lengths[12] / lengths[0]:.3f} of C")

options = {(row["Register"], row["Ton"]): row for row in given}
expect(options[("Prinzipal", "C")], "Körperlänge (mm)", "2371,4")
expect(options[("Prinzipal", "C")], "Frequenz (Hz)", "65,41")
expect(options[("Prinzipal", "C")], "Stimmton (Hz)", "440")
sys.exit(1 if failed else 0)
PY
python3 "$E2E_DIR/check.py" "$E2E_DIR/pipes.csv" "$E2E_DIR/given.csv" || fail "the CSV is wrong"

# A bad value in the file: refused with file, line and range, nothing written.
printf '# Werkstatt\npitch = 443\nwind = 500\n' >"$CONF"
status=0
"$ANALYSE" --pipes "$TEMP/Dom.TXT" >"$E2E_DIR/bad.txt" 2>"$E2E_DIR/bad.err" || status=$?
[ "$status" = 2 ] || fail "a bad setting ended with $status"
[ ! -s "$E2E_DIR/bad.txt" ] || fail "output despite a bad setting"
expected="scalelist-analyse: $CONF, Zeile 3: Winddruck \"500\" außerhalb des Bereichs 20 bis 300 mm WS"
[ "$(cat "$E2E_DIR/bad.err")" = "$expected" ] || fail "message: $(cat "$E2E_DIR/bad.err")"
# The comparison with the normal scale does not read the pipe keys.
"$ANALYSE" "$TEMP/Dom.TXT" >/dev/null || fail "the analysis without --pipes ended with $?"
echo "PASS"

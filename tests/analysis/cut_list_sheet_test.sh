#!/usr/bin/env bash
# The cut list of the example organ in a real spreadsheet: the plan of the
# Stadtkirche through scalelist-analyse --pipes --csv, read by LibreOffice
# Calc (headless, semicolons, UTF-8, German locale) into a flat ODS file
# whose cells carry their types; every figure of the cut list's columns
# must be a number there. Skipped (77) without LibreOffice (Debian:
# libreoffice-calc-nogui). Takes about a second.
source "$(dirname "$0")/../e2e/lib.sh"

ANALYSE=$(realpath "${E2E_ANALYSE:?the path of scalelist-analyse}")
DOCS=$(realpath "$(dirname "$0")/../../docs")
command -v python3 >/dev/null || fail "python3 is missing"
if ! command -v soffice >/dev/null; then
    echo "SKIP: LibreOffice is missing (Debian: libreoffice-calc-nogui)"
    exit 77
fi

"$ANALYSE" --pipes --csv --plan "$DOCS/Stadtkirche.plan" "$DOCS/Stadtkir.TXT" >"$E2E_DIR/pipes.csv" ||
    fail "scalelist-analyse ended with $?"
# 59 the semicolon, 34 the quote, 76 UTF-8, from line 1, 1031 German.
soffice -env:UserInstallation="file://$E2E_DIR/office" --headless --infilter="CSV:59,34,76,1,,1031" \
    --convert-to fods --outdir "$E2E_DIR" "$E2E_DIR/pipes.csv" >"$E2E_DIR/office.log" 2>&1 ||
    fail "LibreOffice ended with $?: $(cat "$E2E_DIR/office.log")"
[ -s "$E2E_DIR/pipes.fods" ] || fail "LibreOffice wrote no sheet: $(cat "$E2E_DIR/office.log")"

cat >"$E2E_DIR/check.py" <<'PY'
import sys
import xml.etree.ElementTree as ET

ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
T = "{%s}" % ns["table"]
O = "{%s}" % ns["office"]
cut = ["Plattenlänge (mm)", "Fußlänge (mm)", "Fußloch (mm)", "Fußplatte R (mm)", "Fußplatte r (mm)",
       "Fußplatte Winkel (°)", "Zinn (%)", "Gewicht Körper (g)", "Gewicht Fuß (g)", "Kosten (€)"]

def cells(row):
    out = []
    for cell in row.findall("table:table-cell", ns):
        repeat = int(cell.get(T + "number-columns-repeated", "1"))
        text = "\n".join("".join(p.itertext()) for p in cell.findall("text:p", ns))
        out += [(cell.get(O + "value-type"), cell.get(O + "value"), text)] * min(repeat, 64)
    return out

rows = [cells(row) for row in ET.parse(sys.argv[1]).getroot().iter(T + "table-row")]
header = [text for _, _, text in rows[0]]
failed = False
if header[-len(cut):] != cut or len(header) != 36:
    print("header:", header)
    sys.exit(1)
numbers = {name: 0 for name in cut}
for row in rows[1:]:
    if not any(text for _, _, text in row):
        continue
    for name in cut:
        kind, value, text = row[header.index(name)] if header.index(name) < len(row) else (None, None, "")
        if text == "":
            continue
        if kind != "float":
            print(f"{row[2][2]} {row[5][2]}: {name} {text!r} is {kind}, no number")
            failed = True
        else:
            numbers[name] += 1
# Every column has figures: metal stops with feet, weights and costs.
for name, count in numbers.items():
    if count == 0:
        print(f"{name}: no figure at all")
        failed = True
sys.exit(1 if failed else 0)
PY
python3 "$E2E_DIR/check.py" "$E2E_DIR/pipes.fods" || fail "the spreadsheet does not read the cut list as numbers"
echo "PASS"

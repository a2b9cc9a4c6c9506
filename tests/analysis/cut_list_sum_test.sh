#!/usr/bin/env bash
# The metal of the example organ: the plan of the Stadtkirche through
# scalelist-analyse --pipes and --pipes --csv; Python weighs every pipe
# again from the CSV's plate and foot blank (plate width x length x wall,
# the sector theta/2 (R^2 - r^2) x the plan's foot wall of 1 mm, at
# 1 / (w/7,29 + (1 - w)/11,34) g/cm^3), sums by alloy and prices them,
# and the table's "Summe" must agree, as must each stop's "Metall" line.
source "$(dirname "$0")/../e2e/lib.sh"

ANALYSE=$(realpath "${E2E_ANALYSE:?the path of scalelist-analyse}")
DOCS=$(realpath "$(dirname "$0")/../../docs")
command -v python3 >/dev/null || fail "python3 is missing"

"$ANALYSE" --pipes --plan "$DOCS/Stadtkirche.plan" "$DOCS/Stadtkir.TXT" >"$E2E_DIR/pipes.txt" ||
    fail "scalelist-analyse ended with $?"
"$ANALYSE" --pipes --csv --plan "$DOCS/Stadtkirche.plan" "$DOCS/Stadtkir.TXT" >"$E2E_DIR/pipes.csv" ||
    fail "scalelist-analyse --csv ended with $?"

cat >"$E2E_DIR/check.py" <<'PY'
import csv, math, re, sys

def num(text):
    return float(text.replace(",", "."))

def density(tin):
    w = tin / 100
    return 1 / (w / 7.29 + (1 - w) / 11.34)

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.DictReader(f, delimiter=";"))
grams, stops = {}, {}
for row in rows:
    if not row["Zinn (%)"]:
        continue
    tin = num(row["Zinn (%)"])
    g = num(row["Plattenbreite (mm)"]) * num(row["Plattenlänge (mm)"]) * num(row["Wandstärke (mm)"])
    if row["Fußplatte R (mm)"]:
        R, r = num(row["Fußplatte R (mm)"]), num(row["Fußplatte r (mm)"])
        theta = math.radians(num(row["Fußplatte Winkel (°)"]))
        g += theta / 2 * (R * R - r * r) * 1.0
    g *= density(tin) / 1000
    grams[tin] = grams.get(tin, 0) + g
    stops[row["Register"]] = stops.get(row["Register"], 0) + g
prices = {"tin": 30, "lead": 2.5}  # the plan's
cost = sum(g / 1000 * (t / 100 * prices["tin"] + (1 - t / 100) * prices["lead"]) for t, g in grams.items())

text = open(sys.argv[2], encoding="utf-8").read()
summe = re.search(r"^Summe: (.*?)(?=\n\S|\n?\Z)", text, re.S | re.M).group(1).replace("\n       ", " ")
found = dict((name, num(kg)) for name, kg in re.findall(r"(Probezinn|Orgelmetall \(30 % Zinn\)) (\d+,\d) kg", summe))
expected = {"Probezinn": grams[75] / 1000, "Orgelmetall (30 % Zinn)": grams[30] / 1000}
failed = False
for name, kg in expected.items():
    # The CSV's figures are rounded: within 0,1 kg of the table's.
    if name not in found or abs(found[name] - kg) > 0.1:
        print(f"Summe: {name} {found.get(name)} kg, reckoned {kg:.3f} kg ({summe})")
        failed = True
shown = num(re.search(r"Kosten (\d+,\d\d) €", summe).group(1))
if abs(shown - cost) > 0.002 * cost:
    print(f"Summe: Kosten {shown}, reckoned {cost:.2f} ({summe})")
    failed = True
lines = re.findall(r"Register:  (\S+)\n(?:.*\n)*?  Metall: (\d+,\d) kg", text)
for stop, kg in lines:
    if abs(num(kg) - stops[stop] / 1000) > 0.1:
        print(f"{stop}: Metall {kg} kg, reckoned {stops[stop] / 1000:.3f}")
        failed = True
if sorted(stop for stop, _ in lines) != sorted(stops):
    print(f"Metall lines for {[s for s, _ in lines]}, weighed {sorted(stops)}")
    failed = True
sys.exit(1 if failed else 0)
PY
python3 "$E2E_DIR/check.py" "$E2E_DIR/pipes.csv" "$E2E_DIR/pipes.txt" || fail "the totals do not add up"
echo "PASS"

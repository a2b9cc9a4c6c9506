#!/usr/bin/env bash
# The whole road of the picture: two lists typed into the real program and
# written to its text file, one on the normal scale and one 2 HT narrower;
# scalelist-analyse draws them, a real SVG renderer (rsvg-convert) makes a
# PNG of it, and the curves' pixels must lie on the zero line and 2 HT
# below it. Called with the deliverables, and scalelist-analyse in E2E_ANALYSE.
source "$(dirname "$0")/../e2e/lib.sh"

ANALYSE=$(realpath "${E2E_ANALYSE:?the path of scalelist-analyse}")
TEMP=$E2E_DIR/TEMP
command -v rsvg-convert >/dev/null || fail "rsvg-convert is missing (Debian package librsvg2-bin)"
command -v python3 >/dev/null || fail "python3 is missing"

answer() {
    wait_for_text "$1"
    keys "$2"
}

# enter_points FIRST LAST: C and h3 with their figures.
enter_points() {
    wait_for_text "Erster Ton?"
    type_line C
    type_line "$1"
    type_line h3
    type_line "$2"
    type_line ""
    wait_for_text "weiter mit Return !"
    keys Enter
}

# 155,5 mm at 8' C halving every 16 semitones is 12,07 mm at h3; 2 HT
# narrower is 2^(-2/16) of both.
start_program "$PCL"
wait_for_title
keys Enter
wait_for_text "Für welche Orgel?"
type_header Dom HW Prinzipal 8
enter_points 155,5 12,07
answer "Liste OK?" j
answer "Liste ausdrucken?" n
answer "Liste für Dom in eine Datei schreiben ?" j
answer "Noch ein Register für Dom?" j
answer "Auch im HW?" j
answer "Nochmal Prinzipal?" n
wait_for_text "Name Register!"
type_line Geigenprinzipal
type_line 8
enter_points 142,6 11,07
answer "Liste OK?" j
answer "Noch ein Register für Dom?" n
answer "Noch eine Mensurenliste?" n
answer "Zurück zu DOS?" j
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "scalelist-pcl ended with $(exit_status)"
[ -f "$TEMP/Dom.TXT" ] || fail "no text file written"

status=0
"$ANALYSE" --svg "$E2E_DIR/bild.svg" "$TEMP/Dom.TXT" >"$E2E_DIR/report.txt" 2>"$E2E_DIR/errors.txt" || status=$?
[ "$status" = 0 ] || fail "scalelist-analyse ended with $status: $(cat "$E2E_DIR/errors.txt")"
grep -qF "  Abweichung in HT bei  C: 0,0" "$E2E_DIR/report.txt" || fail "no deviation 0,0 at C: $(cat "$E2E_DIR/report.txt")"
grep -qF "  Abweichung in HT bei  C: -2,0" "$E2E_DIR/report.txt" || fail "no deviation -2,0 at C"

# Twice the viewBox width, so that a pixel is half a unit.
rsvg-convert -w 2376 -f png -o "$E2E_DIR/bild.png" "$E2E_DIR/bild.svg" || fail "rsvg-convert failed"

cat >"$E2E_DIR/check.py" <<'EOF'
import re, struct, sys, zlib

svg_path, png_path = sys.argv[1], sys.argv[2]
svg = open(svg_path, encoding="utf-8").read()

def png_pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows

view = [float(v) for v in re.search(r'viewBox="([^"]+)"', svg).group(1).split()]
plot = re.search(r'<rect x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)" fill="none"', svg)
left, top, right, bottom = (float(plot.group(1)), float(plot.group(2)),
                            float(plot.group(1)) + float(plot.group(3)), float(plot.group(2)) + float(plot.group(4)))
zero = float(re.search(r'<line id="normalmensur" x1="[\d.]+" y1="([\d.]+)"', svg).group(1))
# The axis labels stand 5 units below their grid line.
labels = {int(t.replace("−", "-").replace("+", "")): float(y) - 5
          for y, t in re.findall(r'<text x="[\d.]+" y="([\d.]+)">([+−]?\d+)</text>', svg)}
unit = (labels[0] - labels[2]) / 2  # viewBox units per HT
assert abs(labels[0] - zero) < 0.01, "the zero line is not at the label 0"
colours = dict(re.findall(r'<g id="liste-(\d+)" stroke="#([0-9a-f]{6})"', svg))

width, height, channels, rows = png_pixels(png_path)
scale = width / view[2]

def pixels_of(colour):
    want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
    found = []
    for y in range(int(top * scale) + 1, int(bottom * scale)):
        line = rows[y]
        for x in range(int(left * scale) + 1, int(right * scale)):
            px = line[x * channels:x * channels + 3]
            if all(abs(px[i] - want[i]) <= 6 for i in range(3)):
                found.append((x / scale, y / scale))
    return found

# A marker (radius 4, its stroke and the renderer's edge) reaches beyond
# its point; the figures' rounding to 0.1 mm moves the points up to 0.1 HT.
reach = 4 + 0.5 + 1
failed = False
for number, expected in (("1", 0.0), ("2", -2.0)):
    found = pixels_of(colours[number])
    centre = zero - expected * unit
    if len(found) < 2000:
        print(f"list {number}: only {len(found)} pixels drawn"); failed = True; continue
    ys = sorted(y for _, y in found)
    median = ys[len(ys) // 2]
    worst = max(abs(y - centre) for y in ys)
    xs = [x for x, _ in found]
    print(f"list {number}: {len(found)} pixels, median {(zero - median) / unit:+.3f} HT, "
          f"farthest {max(0.0, worst - reach) / unit:.3f} HT beyond the marker, x {min(xs):.0f}..{max(xs):.0f}")
    if abs(median - centre) > 0.05 * unit:
        print(f"list {number}: drawn at {(zero - median) / unit:+.3f} HT, expected {expected:+.1f}"); failed = True
    if worst > reach + 0.1 * unit:
        print(f"list {number}: a pixel {(worst - reach) / unit:.3f} HT off {expected:+.1f}"); failed = True
    if min(xs) > left + 20 or max(xs) < right - 20:
        print(f"list {number}: the curve does not run from C to h3"); failed = True

# The zero line shows black wherever the curve on it leaves it free.
row = rows[int(round(zero * scale))]
columns = range(int(left * scale) + 1, int(right * scale))
curve = tuple(int(colours["1"][i:i + 2], 16) for i in (0, 2, 4))
black = sum(1 for x in columns if max(row[x * channels:x * channels + 3]) < 40)
covered = sum(1 for x in columns if all(abs(row[x * channels + i] - curve[i]) <= 40 for i in range(3)))
if black < len(columns) * 0.02 or black + covered < len(columns) * 0.9:
    print(f"the zero line is not drawn ({black} black, {covered} under the curve of {len(columns)})"); failed = True
sys.exit(1 if failed else 0)
EOF
python3 "$E2E_DIR/check.py" "$E2E_DIR/bild.svg" "$E2E_DIR/bild.png" || fail "the picture is wrong"
echo "PASS"

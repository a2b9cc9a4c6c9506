#!/usr/bin/env python3
"""Checks of scalelist-analyse's pictures on what a renderer (rsvg-convert)
draws of them, for analyse_svg_test.sh.

  svg_check.py curves SVG PNG    list 1 on the zero line, list 2 2 HT below
  svg_check.py grey SVG WORKDIR  a grey print tells the first 12 curves apart,
                                 and each curve looks like its legend sample
  svg_check.py columns SVG PNG   no legend text runs into the next column
  svg_check.py lists TEMPLATE COUNT OUT [long|wrong]
                                 COUNT lists in the stored form, made from the
                                 first list of TEMPLATE, list n (n - 6) * 0.8 HT
                                 wider; wrong: one figure of c3 typed as
                                 999.9; long: long names, and such a figure
                                 in every fourth list
"""
import re
import struct
import subprocess
import sys
import zlib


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


def render(svg_path, png_path, width):
    subprocess.run(["rsvg-convert", "-b", "white", "-w", str(width), "-f", "png", "-o", png_path, svg_path],
                   check=True)
    return png_pixels(png_path)


def plot_box(svg):
    m = re.search(r'<rect id="achsen" x="([\d.]+)" y="([\d.]+)" width="([\d.]+)" height="([\d.]+)"', svg)
    left, top, width, height = (float(v) for v in m.groups())
    return left, top, left + width, top + height


def curves(svg_path, png_path):
    svg = open(svg_path, encoding="utf-8").read()
    view = [float(v) for v in re.search(r'viewBox="([^"]+)"', svg).group(1).split()]
    left, top, right, bottom = plot_box(svg)
    zero_line = re.search(r'<line id="nulllinie" x1="[\d.]+" y1="([\d.]+)"[^>]* stroke="#([0-9a-f]{6})"', svg)
    zero, zero_colour = float(zero_line.group(1)), zero_line.group(2)
    # The axis labels stand 5 units below their grid line.
    labels = {int(t.replace("−", "-").replace("+", "")): float(y) - 5
              for y, t in re.findall(r'<text x="[\d.]+" y="([\d.]+)">([+−]?\d+)</text>', svg)}
    unit = (labels[0] - labels[2]) / 2  # viewBox units per HT
    assert abs(labels[0] - zero) < 0.01, "the zero line is not at the label 0"
    colours = dict(re.findall(r'<g id="liste-(\d+)" class="kurve" stroke="#([0-9a-f]{6})"', svg))

    width, height, channels, rows = render(svg_path, png_path, int(view[2] * 2))
    scale = width / view[2]

    def near(px, colour, tolerance):
        want = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        return all(abs(px[i] - want[i]) <= tolerance for i in range(3))

    def pixels_of(colour):
        found = []
        for y in range(int(top * scale) + 1, int(bottom * scale)):
            line = rows[y]
            for x in range(int(left * scale) + 1, int(right * scale)):
                if near(line[x * channels:x * channels + 3], colour, 6):
                    found.append((x / scale, y / scale))
        return found

    # A marker (radius 4.5, its stroke and the renderer's edge) reaches beyond
    # its point; the figures' rounding to 0.1 mm moves the points up to 0.1 HT.
    reach = 5.5 + 1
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

    # The zero line shows wherever the curve on it leaves it free.
    line = rows[int(round(zero * scale))]
    columns = range(int(left * scale) + 1, int(right * scale))
    free = sum(1 for x in columns if near(line[x * channels:x * channels + 3], zero_colour, 10))
    covered = sum(1 for x in columns if near(line[x * channels:x * channels + 3], colours["1"], 40))
    if free < len(columns) * 0.02 or free + covered < len(columns) * 0.8:
        print(f"the zero line is not drawn ({free} free, {covered} under the curve of {len(columns)})"); failed = True
    return failed


def lumas(rows, channels):
    """The ink of a picture of one element on white: the most common grey,
    after the two usual conversions (Rec. 601 as printers, Rec. 709)."""
    counts = [{}, {}]
    white = bytes([255]) * len(rows[0])
    for line in rows:
        if line == white:
            continue
        for i in range(0, len(line), channels):
            r, g, b = line[i], line[i + 1], line[i + 2]
            for n, (wr, wg, wb) in enumerate(((0.299, 0.587, 0.114), (0.2126, 0.7152, 0.0722))):
                grey = round(wr * r + wg * g + wb * b)
                if grey < 235:
                    counts[n][grey] = counts[n].get(grey, 0) + 1
    return tuple(max(c, key=c.get) if c else 255 for c in counts)


def grey(svg_path, work):
    svg = open(svg_path, encoding="utf-8").read()
    head = svg[:svg.index("</defs>") + len("</defs>")]
    head = re.sub(r"<title>.*?</title>", "", head)
    left, top, _, bottom = plot_box(svg)
    failed = False
    styles = {}
    for number in range(1, 13):
        curve = re.search(r'<g id="liste-%d" class="kurve".*?</g>\n' % number, svg)
        entry = re.search(r'<g id="legende-%d">(<g class="muster".*?</g>)' % number, svg)
        if not curve or not entry:
            print(f"list {number}: no curve or no legend sample"); failed = True; continue
        curve, sample = curve.group(0), entry.group(1)
        dash = [re.search(r'stroke-dasharray="([^"]*)"', attributes) for attributes in
                re.findall(r"<polyline([^>]*) points=", curve)]
        dash = [d.group(1) if d else "" for d in dash]
        sample_dash = re.search(r'<line[^>]*?(?: stroke-dasharray="([^"]*)")?/>', sample).group(1) or ""
        marks = set(re.findall(r'<use href="#(\w+)"', curve)) - {"oben", "unten"}
        sample_mark = re.findall(r'<use href="#(\w+)"', sample)
        x, y = (float(v) for v in re.search(r'<line x1="([\d.]+)" y1="([\d.]+)"', sample).groups())
        greys = []
        # Each alone on white, one pixel a unit: the start of the curve, the sample.
        for what, element, box in (("curve", curve, (left, top, 300, bottom - top)), ("sample", sample,
                                                                                     (x - 4, y - 10, 44, 20))):
            path = f"{work}/{what}-{number}.svg"
            framed = re.sub(r'viewBox="[^"]*"', 'viewBox="%g %g %g %g"' % box, head, count=1)
            open(path, "w", encoding="utf-8").write(framed + element + "</svg>\n")
            _, _, channels, rows = render(path, f"{work}/{what}-{number}.png", int(box[2]))
            greys.append(lumas(rows, channels))
        if len(set(d or "" for d in dash)) != 1 or dash[0] != sample_dash:
            print(f"list {number}: dash {dash} on the curve, {sample_dash!r} in the legend"); failed = True
        if len(marks) != 1 or sample_mark != list(marks):
            print(f"list {number}: markers {marks} on the curve, {sample_mark} in the legend"); failed = True
        if any(abs(a - b) > 6 for a, b in zip(*greys)):
            print(f"list {number}: grey {greys[0]} on the curve, {greys[1]} in the legend"); failed = True
        styles[number] = (greys[0], dash[0] or "", sorted(marks)[0] if marks else "")
        print(f"list {number}: grey {greys[0][0]:3d}/{greys[0][1]:3d}, dash {styles[number][1] or '-':8s} "
              f"marker {styles[number][2]}")
    for a in styles:
        for b in styles:
            if a < b:
                (ga, da, ma), (gb, db, mb) = styles[a], styles[b]
                apart = (all(abs(x - y) >= 40 for x, y in zip(ga, gb))) + (da != db) + (ma != mb)
                if apart < 2:
                    print(f"lists {a} and {b} differ in {apart} of grey, dash and marker"); failed = True
    return failed


def columns(svg_path, png_path):
    """Between the legend's columns, where the second one's swatches start,
    the page stays white: no label of the first column reaches it."""
    svg = open(svg_path, encoding="utf-8").read()
    view = [float(v) for v in re.search(r'viewBox="([^"]+)"', svg).group(1).split()]
    starts = sorted({float(x) for x in re.findall(r'<g class="muster"[^>]*><line x1="([\d.]+)"', svg)})
    tops = [float(y) for y in re.findall(r'<g id="legende-\d+">(?:<g class="muster".*?</g>)?<text x="[\d.]+" y="([\d.]+)"', svg)]
    bottoms = [float(y) for y in re.findall(r'<text x="[\d.]+" y="([\d.]+)">', svg[svg.index('class="legende"'):])]
    assert len(starts) == 2, f"legend columns at {starts}"
    width, height, channels, rows = render(svg_path, png_path, int(view[2] * 2))
    scale = width / view[2]
    failed = False
    for y in range(int((min(tops) - 16) * scale), int((max(bottoms) + 6) * scale)):
        for x in range(int((starts[1] - 14) * scale), int((starts[1] - 1) * scale)):
            px = rows[y][x * channels:x * channels + 3]
            if min(px) < 200:
                print(f"ink at {x / scale:.1f},{y / scale:.1f} just before the second legend column"); failed = True
                break
        if failed:
            break
    print(f"legend rows {min(tops):.0f}..{max(bottoms):.0f}, gap before x {starts[1]:.0f} {'inked' if failed else 'white'}")
    return failed


def lists(template, count, out, kind=""):
    lines = open(template, "rb").read().decode("cp437").split("\r\n")[:15]
    title = lines[0]
    date_at = len(title) - 8
    written = []
    for n in range(1, int(count) + 1):
        organ, stop = "Stadtkirche", f"Register {n:02d}"
        if kind == "long":
            organ, stop = ("Ev.-Luth. Hauptkirche St. Marien", "Spitzflöte") if n % 2 else \
                          ("St. Marien", f"Register {n:02d} Weitgedackt")
        head = f" MENSURLISTE FÜR: {organ}  {stop} 8'  HW"
        assert len(head) < date_at, head
        table = []
        for row, line in enumerate(lines[1:]):
            def wider(m):
                figure = float(m.group(0)) * 2 ** ((n - 6) * 0.8 / 16)
                if (kind == "wrong" and n == 3 or kind == "long" and n % 4 == 1) and row == 11 and m.start() < 10:
                    figure = 999.9
                return f"{figure:5.1f}"
            table.append(re.sub(r"(?<=[│ ])[ \d]{1,3}\d\.\d(?=[│║])", wider, line) if "│" in line and "Okt" not in line
                         else line)
        written.append(head.ljust(date_at) + title[date_at:])
        written.extend(table)
    open(out, "wb").write("\r\n".join(written).encode("cp437") + b"\r\n")
    return False


if __name__ == "__main__":
    check = {"curves": curves, "grey": grey, "columns": columns, "lists": lists}[sys.argv[1]]
    sys.exit(1 if check(*sys.argv[2:]) else 0)

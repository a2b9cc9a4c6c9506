#!/usr/bin/env bash
# Every message and reason that a manual page quotes („…“) is one the
# program can show: made of whole string literals of the program's sources
# (comments left out), in the shape in which the program shows it. A reason's
# words never stand alone (the program always shows them after what failed,
# "Datei ~/TEMP/Dom.TXT: …"), so a page cannot pass off the words of another
# failure as those of the one it describes. Quotes that are no text of the
# program (another program's menu entries, an example name) are listed
# below, and each of them must still be in a page.
#
# Called like the other end-to-end tests (the binaries are not used). It
# first checks itself on texts it must take and texts it must refuse.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
command -v python3 >/dev/null || { echo "SKIP: python3 is missing (Debian: python3)"; exit 77; }

python3 - "$root" <<'PY'
import pathlib
import re
import sys
import tempfile

root = pathlib.Path(sys.argv[1])

# Quoted in a page, but no text of this program.
NOT_THE_PROGRAMS = {
    "Enable the menu accelerator key (F10 by default)": "GNOME Terminal's setting",
    "Disable menu shortcut key (F10 by default)": "Xfce Terminal's setting",
    "Disable help window shortcut key (F1 by default)": "Xfce Terminal's setting",
    "Schlüssel = Wert": "the form of a configuration line",
    "Stadtkirche": "an organ's name",
    "St. Marien": "an organ's name",
    "Güstrow Dom": "an organ's name",
}

# The record's fields in the pages' examples of the questions ("Nochmal
# Prinzipal?"): a question is its fixed texts with one of these between.
EXAMPLE_FIELDS = ("Stadtkirche", "HW", "Prinzipal")

def roff_text(source):
    """The page's text lines joined, the font requests reduced to their
    words, the usual escapes resolved: what the reader sees."""
    lines = []
    for line in source.splitlines():
        if line.startswith(".\\\""):
            continue
        request = re.match(r"^\.(B|I|BR|RB|IR|RI|BI|IB)\s+(.*)$", line)
        if request:
            words = re.findall(r'"([^"]*)"|(\S+)', request.group(2))
            line = "".join(quoted or bare for quoted, bare in words)
        elif line.startswith("."):
            continue
        lines.append(line)
    text = " ".join(lines)
    for escape, char in ((r"\(Bq", "„"), (r"\(lq", "“"), (r"\(em", "—"), (r"\(aq", "'"),
                         (r"\-", "-"), (r"\ ", " "), (r"\&", ""), (r"\fB", ""), (r"\fI", ""),
                         (r"\fR", ""), (r"\fP", "")):
        text = text.replace(escape, char)
    return text

def quotes(text):
    return [re.sub(r"\s+", " ", q).strip() for q in re.findall(r"„([^“]*)“", text)]

def literals(paths):
    """Every string literal of the sources, comments left out."""
    found = set()
    literal = r'(?:u8|L)?"((?:[^"\\\n]|\\.)*)"'
    for path in paths:
        code = path.read_text(encoding="utf-8")
        code = re.sub(r"/\*.*?\*/", " ", code, flags=re.S)
        for line in code.splitlines():
            # A // outside a literal starts a comment.
            kept, rest = "", line
            while rest:
                m = re.search(literal + r"|//", rest)
                if not m:
                    kept += rest
                    break
                if m.group(0) == "//":
                    kept += rest[: m.start()]
                    break
                kept += rest[: m.end()]
                rest = rest[m.end():]
            for m in re.finditer(literal, kept):
                value = m.group(1).replace("\\u00A0", " ").replace('\\"', '"').replace("\\\\", "\\")
                if value.strip():
                    found.add(value)
    return found

def check(quoted, program_literals, words_literals):
    """None when the program can show `quoted`, else why not. The words of a
    reason are the literals of error_reason.*, errors.* and system_errors.*; they count as a message only
    where another source shows them as one."""
    stripped = {lit.strip() for lit in program_literals}
    if quoted in words_literals:
        return "the words of a reason alone: quote the whole line (\"Datei ~/TEMP/Dom.TXT: ...\")"
    if quoted in stripped:
        return None
    # A question with a field of the record: "<lead><field><tail>", the lead
    # and the tail the program's own texts as they stand.
    for field in EXAMPLE_FIELDS:
        at = quoted.find(field)
        while at > 0:
            lead, tail = quoted[:at], quoted[at + len(field):]
            if lead in program_literals and tail in program_literals:
                return None
            at = quoted.find(field, at + 1)
    # "<what> <path>: <words>", the words one literal or one and an addition.
    m = re.match(r"^(\S+) ([~/]\S*): (.+)$", quoted)
    if m:
        subject, words = m.group(1), m.group(3)
        if subject not in stripped:
            return f"no reason line starts with {subject!r}"
        if words in stripped:
            return None
        for lit in stripped:
            if words.startswith(lit) and words[len(lit):].strip() in stripped:
                return None
        return f"the program has no words {words!r}"
    # A spooler's failure: "Druckauftrag: " and the spooler's own first line
    # ("lp: ..."), or its exit status.
    m = re.match(r"^(Druckauftrag: )(\S+)(: .+| endete mit Status \d+)$", quoted)
    if m and m.group(1) in program_literals:
        if m.group(3).startswith(":") or " endete mit Status " in program_literals:
            return None
    # An error no handler took: "Fehler <n>: <text> - Programm abgebrochen".
    m = re.match(r"^(Fehler) \d+: (.+)( - Programm abgebrochen)$", quoted)
    if m and m.group(1) + " " in program_literals and m.group(3) in program_literals:
        if m.group(2) in words_literals:
            return None
    return "no text of the program"

sources = sorted(p for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h"))
# The words of a reason line and the texts of the error numbers, which the
# program shows only after what failed or after the error's number.
words_files = [p for p in sources if p.stem in ("error_reason", "errors", "system_errors")]
program_literals = literals(sources)
elsewhere = {lit.strip() for lit in literals([p for p in sources if p not in words_files])}
# The words of the tables and constants, not the subjects of the lines.
words_literals = {w.strip() for w in literals(words_files)} - elsewhere - {"Datei", "Verzeichnis", "Sicherung", "Drucker"}

def self_test():
    must_pass = [
        "Bitte Drucker einschalten!",
        "Nächster Ton?",
        "Datei ~/TEMP/Dom.TXT: wird von einem anderen scalelist geschrieben",
        "Drucker /dev/usb/lp0: nicht vorhanden",
        "Drucker /dev/usb/lp0: Zugriff verweigert (Benutzer in der Gruppe lp?)",
        "Druckauftrag: lp endete mit Status 1",
        "Druckauftrag: lp: Error - The printer or class does not exist.",
        "Fehler 70: Zugriff verweigert - Programm abgebrochen",
        "Noch ein Register für Stadtkirche?",
        "Liste für Stadtkirche in eine Datei schreiben ?",
        "Nochmal Prinzipal?",
    ]
    must_fail = [
        "Zugriff verweigert",                      # words without their line
        "wird von einem anderen scalelist geschrieben",
        "Datei ~/TEMP/Dom.TXT: ist gesperrt",      # words the program lacks
        "Akte ~/TEMP/Dom.TXT: nicht vorhanden",    # a subject it lacks
        "Bitte Drucker einschalten",               # not the whole text
        "Papier fehlt",
        "Druckauftrag: lp endete mit Fehler 1",
        "Druckauftrag: Der Drucker fehlt",         # no spooler's line
        "Fehler 70: Papier zerknittert - Programm abgebrochen",
        "Noch ein Register für Dom?",               # no field of the examples
        "Noch ein Werk für Stadtkirche?",           # a lead the program lacks
        "Liste für Stadtkirche in eine Datei?",     # a tail the program lacks
        "Noch ein Register fürStadtkirche?",        # the lead's blank lost
    ]
    bad = [q for q in must_pass if check(q, program_literals, words_literals)]
    bad += [q for q in must_fail if check(q, program_literals, words_literals) is None]
    # A literal in a comment is none; "//" inside a literal starts none.
    with tempfile.TemporaryDirectory() as scratch:
        probe = pathlib.Path(scratch) / "probe.cpp"
        probe.write_text('// "Geheim!"\nauto a = "http://x"; // "Auch geheim"\n'
                         '/* "Block"\n "Block 2" */ auto b = L"Zeichen\\u00A0Text";\n', encoding="utf-8")
        got = literals([probe])
        if got != {"http://x", "Zeichen Text"}:
            bad.append(f"the literals of the probe: {sorted(got)}")
    if bad:
        print("FAIL: the check decides wrongly on: " + "; ".join(bad), file=sys.stderr)
        sys.exit(1)

self_test()

pages = [root / "man" / name for name in ("scalelist-pcl.1.in", "scalelist-analyse.1.in", "scalelist.conf.5.in")]
failures = []
seen_exempt = set()
count = 0
for page in pages:
    for quoted in quotes(roff_text(page.read_text(encoding="utf-8"))):
        if quoted in NOT_THE_PROGRAMS:
            seen_exempt.add(quoted)
            continue
        count += 1
        why = check(quoted, program_literals, words_literals)
        if why:
            failures.append(f"{page.name}: „{quoted}“: {why}")
for stale in sorted(set(NOT_THE_PROGRAMS) - seen_exempt):
    failures.append(f"„{stale}“ is listed as no text of the program but no page quotes it")
if count == 0:
    failures.append("no quoted text found: the page's quotes are no longer read")
if failures:
    print("FAIL:\n" + "\n".join(failures), file=sys.stderr)
    sys.exit(1)
print(f"man texts: ok ({count} quoted texts)")
PY

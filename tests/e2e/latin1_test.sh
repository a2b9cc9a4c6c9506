#!/usr/bin/env bash
# A terminal that speaks Latin-1, not UTF-8: the program in a locale of
# ISO-8859-1, behind luit, which turns the program's Latin-1 into the UTF-8
# of tmux and the UTF-8 typed into tmux into Latin-1. tmux itself needs
# nothing but its own UTF-8 (LC_ALL=C.UTF-8 from lib.sh): it takes all the
# pane's output as UTF-8, and capture-pane shows the converted text. The
# texts keep their umlauts, a typed umlaut arrives, the frames come through
# the line-drawing set (double lines single), the text file stays code page
# 437 under a UTF-8 name. A locale whose set cannot serve is refused.
source "$(dirname "$0")/lib.sh"

LUIT=${E2E_LUIT:-luit}
command -v "$LUIT" >/dev/null || { echo "skipped: no luit (Debian: luit)"; exit 77; }
command -v localedef >/dev/null || { echo "skipped: no localedef (Debian: locales)"; exit 77; }

# The locales are made in the test's own directory; LOCPATH leads the
# program and luit there.
LOCALES=$E2E_DIR/locale
mkdir -p "$LOCALES"
make_locale() {
    localedef -i "$1" -f "$2" "$LOCALES/$1.$2" >/dev/null 2>&1 || [ -e "$LOCALES/$1.$2/LC_CTYPE" ]
}
make_locale de_DE ISO-8859-1 || { echo "skipped: localedef cannot make de_DE.ISO-8859-1 (Debian: locales)"; exit 77; }

# luit before 2.0 (x11-utils) lacks the line-drawing set without the font
# encodings: the frames are then left unchecked.
frames=yes
case $("$LUIT" -V 2>&1 | head -1) in
    *" 1."*) frames=no ;;
esac

latin1_env() { printf 'LOCPATH=%q LC_ALL=de_DE.ISO-8859-1 %s' "$LOCALES" "$(e2e_env)"; }

row_trimmed() { row_text "$1" | sed 's/ *$//'; }
row_is() { [ "$(row_trimmed "$1")" = "$2" ]; }

start_status_session 80 25 "exec env $(latin1_env) $LUIT -- $PCL"
wait_for_title
read_cells
expect_cells 7 19 64 "|0|4|0" "  Programm zum Erstellen einer Mensurliste    "
expect_cells 23 32 50 "|12|0|1" "Weiter mit  Return!"
if [ "$frames" = yes ]; then
    expect_cells 6 18 21 "|0|4|0" "┌───"
    expect_cell 7 18 "│|0|4|0"
    expect_cells 8 62 65 "|0|4|0" "───┘"
    # The shading is the line-drawing set's checkerboard.
    expect_cells 2 3 7 "|9|0|0" "▒▒▒▒▒"
    expect_cell 2 8 "│|12|0|0"
else
    echo "frames unchecked: $("$LUIT" -V 2>&1 | head -1) has no line-drawing set"
fi

keys Enter
wait_for_text "Für welche Orgel?"
# A typed umlaut arrives, and the field stays in its column.
keys -l "Köln"
wait_until "the organ field to read Köln" row_is 4 "Für welche Orgel?  Köln"
keys BSpace BSpace BSpace
keys -l "öß"
wait_until "the organ field to read Köß" row_is 4 "Für welche Orgel?  Köß"
keys BSpace
keys -l "ln"
wait_until "the organ field to read Köln again" row_is 4 "Für welche Orgel?  Köln"
keys Enter
type_header HW Prinzipal 8
enter_two_points
wait_for_text "MENSURLISTE FÜR: Köln  Prinzipal 8'  HW"
if [ "$frames" = yes ]; then
    expect_row 4 "┌─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┬─────┐ "
    expect_row 7 "│ Gr. │155.3│148.8│142.5│136.6│130.9│125.4│120.2│115.1│110.3│105.7│101.3│ 97.1│ "
    expect_row 16 "└─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┴─────┘ "
fi
answer "Liste OK?" j
answer "Liste ausdrucken?" n
answer "Liste für Köln in eine Datei schreiben ?" j
wait_for_text "Noch ein Register für Köln?"
# The file's name is UTF-8 and its text code page 437, as in any locale.
file=$E2E_DIR/TEMP/Köln.TXT
[ -f "$file" ] || fail "no file $file: $(ls "$E2E_DIR/TEMP")"
head -c 100 "$file" | grep -q "K"$'\x94'"ln" || fail "the file's title is not code page 437: $(head -c 60 "$file" | od -c | head -3)"
grep -q $'\xc9\xcd\xcd' "$file" || fail "the file's frame is not code page 437"
keys F10
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "F10 ended with status $(exit_status)"

# --- a reason line of the entry page ----------------------------------------
# Its umlaut and quotes come as Latin-1 and show as they do in UTF-8.
start_status_session 80 25 "exec env $(latin1_env) $LUIT -- $PCL"
wait_for_title
keys Enter
type_header Dom HW Prinzipal 8
wait_for_text "Erster Ton?"
for entry in c 60 cis 50; do
    keys -l "$entry"
    keys Enter
done
keys Enter
wait_for_text "weiter mit Return !"
keys Enter
wait_for_text "Eingabefehler!"
reason=$(row_trimmed 19)
[ "$reason" = 'Ton "cis" gibt es nicht (C, Cs, D ... h3)' ] || fail "the tone's reason line reads \"$reason\""
keys Enter Enter
wait_for_text "Nächster Ton?          cis"
keys BSpace BSpace BSpace
keys -l C
keys Enter Enter Enter
wait_for_text "weiter mit Return !"
keys Enter
wait_until "the falling tone's reason line" row_is 19 "Ton C nicht über dem Ton davor (c)"
keys F10
wait_for_exit

# --- the spooler's words --------------------------------------------------
# lp answers in the user's locale, Latin-1 here: its words keep their
# umlauts on the reason line.
spool=$E2E_DIR/spool
mkdir -p "$spool"
cat >"$spool/lp" <<'EOF'
#!/bin/sh
printf 'lp: Drucker f\374r K\366ln fehlt\n' >&2
exit 3
EOF
chmod +x "$spool/lp"
to_header "env $(latin1_env) SCALELIST_PRINTER=$(printf %q "|$spool/lp -d nosuchqueue -o raw") $LUIT -- $PCL"
type_header Dom HW Prinzipal 8
enter_two_points
answer "Liste OK?" j
answer "Liste ausdrucken?" j
wait_for_text "Papier fehlt!"
reason=$(row_trimmed 19)
[ "$reason" = "Druckauftrag: lp: Drucker für Köln fehlt" ] || fail "the spooler's reason line reads \"$reason\""
keys F10
wait_for_exit

# --- refusals ---------------------------------------------------------------
# expect_refusal LOCALE MESSAGE: the program in LOCALE ends at once with
# status 1 and MESSAGE alone on standard error.
expect_refusal() {
    rm -f "$E2E_DIR/err"
    start_status_session 80 25 "exec env LOCPATH=$LOCALES LC_ALL=$1 $(e2e_env) $PCL 2>$E2E_DIR/err"
    wait_for_exit
    [ "$(exit_status)" = 1 ] || fail "LC_ALL=$1: status $(exit_status), not 1"
    [ "$(cat "$E2E_DIR/err")" = "scalelist-pcl: $2" ] || fail "LC_ALL=$1: standard error is '$(cat "$E2E_DIR/err")'"
}

# A set without umlauts cannot show the texts.
if make_locale ru_RU KOI8-R; then
    expect_refusal ru_RU.KOI8-R "Zeichensatz KOI8-R der Locale \"ru_RU.KOI8-R\" hat keine Umlaute: die Texte des Programms lassen sich darin nicht zeigen (eine UTF-8- oder Latin-1-Locale nehmen, z. B. LANG=de_DE.UTF-8)"
else
    echo "skipped the KOI8-R refusal: localedef cannot make ru_RU.KOI8-R"
fi
# A locale that names a set the system has no locale for: the terminal
# would get UTF-8 it cannot show.
expect_refusal xx_XX.ISO-8859-1 "Locale \"xx_XX.ISO-8859-1\" ist auf diesem System nicht eingerichtet: ohne sie kann das Terminal nicht in ISO-8859-1 bedient werden (einrichten, z. B. mit \"dpkg-reconfigure locales\", oder eine UTF-8-Locale nehmen, z. B. LANG=de_DE.UTF-8)"

# The C locale keeps UTF-8, as does a missing locale that names none.
for locale in C POSIX xx_XX; do
    start_status_session 80 25 "exec env LOCPATH=$LOCALES LC_ALL=$locale $(e2e_env) $PCL"
    wait_for_title
    read_cells
    expect_cell 2 3 "░|9|0|0"
    expect_cells 7 18 19 "|0|4|0" "│ "
    keys F10
    wait_for_exit
done
echo "latin1: ok"

#!/usr/bin/env bash
# The lists leave the program: two lists of one stop into the text file, the
# same into a regular file that stands for the printer (both deliverables,
# byte for byte), and a printer that is missing at first.
source "$(dirname "$0")/lib.sh"

TODAY=$(date +%d.%m.%y)
PRINTER=$E2E_DIR/printer
TEMP=$E2E_DIR/TEMP

program_status() {
    wait_for_exit
    exit_status
}

# first_list BINARY OUTPUT: up to the output of the list of Prinzipal 8' of
# the Dom's HW; OUTPUT is printer or file.
first_list() {
    local binary=$1 output=$2
    to_header "$binary"
    type_header Dom HW Prinzipal 8
    enter_two_points
    answer "Liste OK?" j
    if [ "$output" = printer ]; then
        answer "Liste ausdrucken?" j
    else
        answer "Liste ausdrucken?" n
        answer "Liste für Dom in eine Datei schreiben ?" j
    fi
    after_first_list
}

# two_lists BINARY OUTPUT: a session with the lists of Prinzipal 8' and 4'
# of the Dom's HW; OUTPUT is printer or file.
two_lists() {
    local binary=$1 output=$2
    first_list "$binary" "$output"
    answer "Noch ein Register für Dom?" j
    answer "Auch im HW?" j
    answer "Nochmal Prinzipal?" j
    wait_for_text "Fußzahl Register!"
    type_line 4
    enter_two_points
    answer "Liste OK?" j
    answer "Noch ein Register für Dom?" n
    answer "Noch eine Mensurenliste?" n
    answer "Zurück zu DOS?" j
    local status
    status=$(program_status)
    [ "$status" = 0 ] || fail "exit status $status"
}

after_first_list() { :; }

# The table of the two lists, CP437 with CR LF.
table_bytes() {
    iconv -f UTF-8 -t CP437 <<'EOF' | sed 's/$/\r/'
╔═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╤═════╗
║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║
╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢
║ Gr. │155.3│148.8│142.5│136.6│130.9│125.4│120.2│115.1│110.3│105.7│101.3│ 97.1║
╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢
║ Kl. │ 93.0│ 89.1│ 85.4│ 81.8│ 78.4│ 75.1│ 72.0│ 69.0│ 66.1│ 63.3│ 60.7│ 58.1║
╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢
║  1  │ 55.7│ 53.4│ 51.2│ 49.0│ 47.0│ 45.0│ 43.1│ 41.3│ 39.6│ 37.9│ 36.4│ 34.8║
╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢
║  2  │ 33.4│ 32.0│ 30.6│ 29.4│ 28.1│ 27.0│ 25.8│ 24.8│ 23.7│ 22.7│ 21.8│ 20.9║
╟─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────┼─────╢
║  3  │ 20.0│ 19.2│ 18.4│ 17.6│ 16.9│ 16.2│ 15.5│ 14.8│ 14.2│ 13.6│ 13.0│ 12.5║
╚═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╧═════╝
EOF
}

blanks() { printf "%${1}s" ""; }

# file_list FOOTAGE: one list as the text file holds it, the date in
# column 72.
file_list() {
    printf ' MENSURLISTE F\232R: Dom  Prinzipal %s'"'"'  HW' "$1"
    blanks 32
    printf '%s\r\n' "$TODAY"
    table_bytes
    printf '\r\n'
}

# expect_bytes FILE EXPECTED-FILE
expect_bytes() {
    [ -f "$1" ] || fail "$1 was not written"
    if ! cmp -s "$1" "$2"; then
        diff <(xxd "$2") <(xxd "$1") >&2 || true
        fail "$1 does not hold the expected bytes"
    fi
}

# --- two lists into the text file ----------------------------------------
rm -rf "$TEMP"
two_lists "$PCL" file
{
    file_list 8
    file_list 4
} >"$E2E_DIR/expected.txt"
expect_bytes "$TEMP/Dom.TXT" "$E2E_DIR/expected.txt"
[ "$(ls "$TEMP")" = Dom.TXT ] || fail "C:\\TEMP\\ holds $(ls "$TEMP")"

# Ended by a signal or F10 after the first list, the file holds that list
# whole; the earlier content is kept beside it.
for ending in TERM:143 HUP:129 F10:0; do
    first_list "$PCL" file
    wait_for_text "Noch ein Register für Dom?"
    if [ "${ending%%:*}" = F10 ]; then
        keys F10
    else
        kill -s "${ending%%:*}" "$(program_pid)"
    fi
    status=$(program_status)
    [ "$status" = "${ending#*:}" ] || fail "${ending%%:*} ended the program with $status"
    file_list 8 >"$E2E_DIR/expected.one"
    expect_bytes "$TEMP/Dom.TXT" "$E2E_DIR/expected.one"
    [ -f "$TEMP/Dom.BAK" ] || fail "no backup of the earlier file"
done

# --- the same lists printed, both deliverables -----------------------------
pcl_series() {
    printf '\033E\033&l70p\0339\033&l3e\033&a10l\033&l6d\033(10U\033(s12h\033(s0s\033(s3t\r\n'
    for footage in 8 4; do
        printf '\033(s3B MENSURLISTE F\232R: Dom\033(s0B  Prinzipal %s'"'"'  HW' "$footage"
        blanks 29
        printf '\033(s4S%s\033(s0S\r\n' "$TODAY"
        table_bytes
        printf '\r\n'
    done
    printf '\033&l0H\033E'
}

escp_series() {
    printf '\033@\033M\033l\016\r\n'
    for footage in 8 4; do
        printf '\033E MENSURLISTE F\232R: Dom\033F  Prinzipal %s'"'"'  HW' "$footage"
        blanks 35
        printf '\017%s\022\r\n' "$TODAY"
        table_bytes
        printf '\r\n'
    done
    printf '\033\031R\033@'
}

for deliverable in pcl escp; do
    binary=$PCL
    [ "$deliverable" = escp ] && binary=$ESCP
    # The device is opened, never created: a regular file stands for it.
    rm -f "$PRINTER"
    : >"$PRINTER"
    two_lists "$binary" printer
    "${deliverable}_series" >"$E2E_DIR/expected.$deliverable"
    expect_bytes "$PRINTER" "$E2E_DIR/expected.$deliverable"
done

# --- a printer that is not there yet ---------------------------------------
# The switch-on message shows and stays while the set-up is tried again;
# once the device is there the whole output arrives and the program goes on.
after_first_list() {
    wait_for_text "Bitte Drucker einschalten!"
    read_cells
    expect_cells 12 28 53 "|4|0|0" "Bitte Drucker einschalten!"
    expect_cells 14 27 55 "|4|0|0" "Drucker auf ON LINE schalten!"
    sleep 1
    wait_for_text "Bitte Drucker einschalten!"
    has_status && fail "the program ended while the printer was missing"
    : >"$PRINTER"
}
rm -f "$PRINTER"
two_lists "$PCL" printer
pcl_series >"$E2E_DIR/expected.missing"
expect_bytes "$PRINTER" "$E2E_DIR/expected.missing"

echo "output: ok"

#!/usr/bin/env bash
# A person at the terminal types a header and five points, asks for the
# extension with F4 and goes on to the list; F1 while a stop name is typed
# redraws the header with the texts kept. Both deliverables.
source "$(dirname "$0")/lib.sh"

# Rows compared without their trailing blanks.
row_trimmed() { row_text "$1" | sed 's/ *$//'; }
row_is() { [ "$(row_trimmed "$1")" = "$2" ]; }
row_ends() { [[ "$(row_trimmed "$1")" == *"$2" ]]; }
expect_trimmed() { row_is "$1" "$2" || fail "row $1 is '$(row_trimmed "$1")', expected '$2'"; }

header_and_five_points() {
    local binary=$1
    to_header "$binary"
    read_cells
    expect_cells 4 1 19 "|6|0|0" "Für welche Orgel?  "
    expect_cell 4 20 "*|7|0|1"
    keys -l "St. Münster"
    wait_until "the organ name with its umlaut" row_is 4 "Für welche Orgel?  St. Münster"
    keys Enter
    type_line HW
    type_line Gemshorn
    type_line 8
    wait_for_text "Erster Ton?"
    read_cells
    expect_cells 21 27 67 "|7|1|0" "  Erste  Spalte  wiederholen  mit  F1  ! "
    expect_cells 24 31 51 "|4|0|0" " Abbrechen mit F10 ! "
    expect_cell 5 24 "*|7|0|1"
    type_line C
    type_line 155,25
    type_line c
    type_line 100
    type_line c1
    type_line 60
    type_line c2
    type_line 35
    type_line c3
    type_line 20
    # Point 6 waits in the right column.
    wait_until "the prompt of point 6" row_is 5 "Erster Ton?            C                         Nächster Ton?          *"
    expect_trimmed 6 "Mensurangabe?          155.25"
    expect_trimmed 4 ""
    expect_trimmed 18 "Mensurangabe?          20"
    keys Enter
    wait_for_text "weiter mit Return !"
    read_cells
    expect_cells 16 26 48 "|14|4|0" "Ton verlängern mit F4 !"
    expect_cells 17 28 46 "|4|0|0" "weiter mit Return !"
    keys F4
    wait_for_text "Zu verlängernderTon ?"
    wait_for_no_text "weiter mit Return !"
    read_cells
    expect_cells 17 50 72 "|6|0|0" "Zu verlängernderTon ?  "
    keys -l h3
    wait_until "h3 in the extension field" row_ends 17 "Zu verlängernderTon ?  h3"
    keys Enter
    wait_for_no_text "Zu verlängernderTon ?"
    wait_for_text "Liste OK?"
    has_status && fail "the program ended after the extension"
    screen_has "Eingabefehler!" && fail "an input error after the extension"
    return 0
}

f1_while_typing_the_stop_name() {
    local binary=$1
    to_header "$binary"
    type_line Dom
    type_line Hauptwerk
    keys -l Prin
    wait_for_text "Name Register!     Prin"
    keys F1
    wait_for_no_text "Prin"
    wait_until "the organ shown again" row_is 4 "Für welche Orgel?  Dom"
    expect_trimmed 6 ""
    keys Enter
    wait_for_text "Werk oder Sonst.!  Hauptwerk"
    keys Enter
    wait_until "the empty stop-name field" row_is 8 "Name Register!     *"
    read_cells
    expect_cell 8 20 "*|7|0|1"
    expect_trimmed 22 "                         Ganze Seite wiederholen mit  F1 !"
    has_status && fail "the program ended on F1"
    return 0
}

# A tone that is no name, and one that falls, end in the input error with
# the reason on row 19; the page starts again with the points offered.
tones_that_make_no_list() {
    local binary=$1
    to_header "$binary"
    type_header Dom HW Prinzipal 8
    wait_for_text "Erster Ton?"
    type_line c
    type_line 60
    type_line cis
    type_line 50
    keys Enter
    wait_for_text "weiter mit Return !"
    keys Enter
    wait_for_text "Eingabefehler!"
    expect_trimmed 12 "                               Eingabefehler!"
    expect_trimmed 14 "                            Eingabe korregieren!"
    expect_trimmed 19 'Ton "cis" gibt es nicht (C, Cs, D ... h3)'
    expect_trimmed 5 "Erster Ton?            c"
    read_cells
    expect_cells 19 1 41 "|8|0|0" 'Ton "cis" gibt es nicht (C, Cs, D ... h3)'
    # Point 1 as offered, point 2 now below it.
    keys Enter
    wait_until "the reason line to go with the messages" row_is 19 ""
    keys Enter
    wait_for_text "Nächster Ton?          cis"
    keys BSpace BSpace BSpace
    type_line C
    keys Enter Enter
    wait_for_text "weiter mit Return !"
    keys Enter
    wait_for_text "Eingabefehler!"
    expect_trimmed 19 "Ton C nicht über dem Ton davor (c)"
    keys F10
    wait_for_exit
    return 0
}

for binary in "${DELIVERABLES[@]}"; do
    header_and_five_points "$binary"
    f1_while_typing_the_stop_name "$binary"
    tones_that_make_no_list "$binary"
done
echo "entry: ok"

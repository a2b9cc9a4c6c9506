#!/usr/bin/env bash
# The title screen as a person sees it, characters and colours, on every
# deliverable.
source "$(dirname "$0")/lib.sh"

shade_row() { printf '  %s%s ' "$(repeat '░░░░░│' 12)" '░░░░░'; }

check_title() {
    local binary=$1 row
    start_program "$binary"
    wait_for_title
    read_cells

    local blank
    blank=$(repeat ' ' 80)
    for row in 1 22 24 25; do
        expect_row "$row" "$blank"
    done
    expect_cells 1 1 3 "|7|0|0" "   "

    # The shading: ░ light blue, │ light red every sixth column from 8.
    expect_row 2 "$(shade_row)"
    expect_row 21 "$(shade_row)"
    for row in 2 11 21; do
        expect_cell "$row" 3 "░|9|0|0"
        expect_cell "$row" 7 "░|9|0|0"
        expect_cell "$row" 8 "│|12|0|0"
        expect_cell "$row" 14 "│|12|0|0"
        expect_cell "$row" 74 "│|12|0|0"
        expect_cell "$row" 79 "░|9|0|0"
        expect_cell "$row" 80 " |7|0|0"
    done
    # The leading blanks are written in the colour last used.
    expect_cells 2 1 2 "|7|0|0" "  "
    expect_cells 3 1 2 "|9|0|0" "  "

    # The title box, black on red, with its shadow.
    expect_row 7 "  ░░░░░│░░░░░│░░░│  Programm zum Erstellen einer Mensurliste    │░░│░░░░░│░░░░░ "
    expect_cells 6 18 19 "|0|4|0" "┌─"
    expect_cells 6 64 65 "|0|4|0" "─┐"
    expect_cells 7 18 65 "|0|4|0" "│  Programm zum Erstellen einer Mensurliste    │"
    expect_cell 7 66 "░|1|0|0"
    expect_cells 8 18 19 "|0|4|0" "└─"
    expect_cell 8 65 "┘|0|4|0"
    expect_cell 8 66 "░|1|0|0"
    expect_cell 9 18 "░|9|0|0"
    expect_cell 9 19 "░|1|0|0"
    expect_cell 9 20 "│|4|0|0"
    expect_cell 9 62 "│|4|0|0"
    expect_cell 9 66 "░|1|0|0"
    expect_cell 9 67 "░|9|0|0"

    # The hint box, black on brown.
    expect_cells 13 30 31 "|0|6|0" "┌─"
    expect_cell 13 54 "┐|0|6|0"
    expect_cells 14 30 54 "|0|6|0" "│  Abbrechen mit F10 !  │"
    expect_cell 14 55 "░|1|0|0"
    expect_cells 15 30 54 "|0|6|0" "│                       │"
    expect_cell 16 30 "│|0|6|0"
    expect_cell 16 54 "│|0|6|0"
    expect_cell 17 30 "└|0|6|0"
    expect_cell 17 55 "░|1|0|0"
    expect_cell 18 31 "░|1|0|0"
    expect_cell 18 32 "│|4|0|0"
    expect_cell 18 55 "░|1|0|0"
    expect_cell 18 56 "│|12|0|0"

    # The blinking light red line, and no cursor mark anywhere.
    expect_row 23 "$(repeat ' ' 31)Weiter mit  Return!$(repeat ' ' 30)"
    expect_cells 23 32 50 "|12|0|1" "Weiter mit  Return!"
    expect_cell 23 51 " |7|0|0"
    [ "$(pane_info '#{cursor_flag}')" = 0 ] || fail "the cursor mark is visible"
}

for binary in "${DELIVERABLES[@]}"; do
    check_title "$binary"
done

# Started in the C locale, as CI and many shells are, it still draws the
# glyphs.
start_session 80 25 "exec env -u LC_ALL -u LC_CTYPE LANG=C $(e2e_env) $PCL"
wait_for_title
read_cells
expect_row 2 "$(shade_row)"
expect_cells 14 30 54 "|0|6|0" "│  Abbrechen mit F10 !  │"
echo "title screen: ok"

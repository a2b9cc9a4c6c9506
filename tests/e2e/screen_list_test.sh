#!/usr/bin/env bash
# A five-octave list on the screen as a person sees it: the title line, the
# table from C to h3 with its frame in dark grey and its figures in light
# grey, the quit hint right below it.
source "$(dirname "$0")/lib.sh"

to_header "$PCL"
type_header Dom HW Prinzipal 8
wait_for_text "Erster Ton?"
type_line C
type_line 155,25
type_line h3
type_line 155,25
type_line ""
wait_for_text "weiter mit Return !"
keys Enter
wait_for_text "Liste OK?"

expect_row 1 "$(repeat ' ' 80)"
expect_row 2 " MENSURLISTE FÜR: Dom  Prinzipal 8'  HW$(repeat ' ' 41)"
expect_row 4 "╔═════$(repeat '╤═════' 12)╗ "
expect_row 5 "║ Okt.│  C  │  Cs │  D  │  Ds │  E  │  F  │  Fs │  G  │  Gs │  A  │  B  │  H  ║ "
row=7
for label in " Gr. " " Kl. " "  1  " "  2  " "  3  "; do
    expect_row $((row - 1)) "╟─────$(repeat '┼─────' 12)╢ "
    expect_row $row "║${label}│$(repeat '155.3│' 11)155.3║ "
    row=$((row + 2))
done
expect_row 16 "╚═════$(repeat '╧═════' 12)╝ "
expect_row 17 "$(repeat ' ' 30) Abbrechen mit F10 ! $(repeat ' ' 29)"

read_cells
expect_cells 2 2 12 "|7|0|0" "MENSURLISTE"
expect_cell 4 1 "╔|8|0|0"
expect_cell 5 1 "║|8|0|0"
expect_cells 5 3 6 "|7|0|0" "Okt."
expect_cell 5 7 "│|8|0|0"
expect_cells 5 16 17 "|7|0|0" "Cs"
for row in 7 9 11 13 15; do
    expect_cell $row 1 "║|8|0|0"
    expect_cells $row 8 12 "|7|0|0" "155.3"
    expect_cell $row 13 "│|8|0|0"
    expect_cells $row 74 78 "|7|0|0" "155.3"
    expect_cell $row 79 "║|8|0|0"
done
expect_cells 9 3 5 "|7|0|0" "Kl."
expect_cell 13 4 "2|7|0|0"
expect_cell 16 37 "╧|8|0|0"
expect_cells 17 31 51 "|4|0|0" " Abbrechen mit F10 ! "

keys F10
wait_for_exit
echo "screen list: ok"

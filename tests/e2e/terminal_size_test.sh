#!/usr/bin/env bash
# A terminal smaller than 80 x 25 gets a notice of the size needed; the
# program carries on once the terminal is large enough.
source "$(dirname "$0")/lib.sh"

NOTICE="mindestens 80 x 25 Zeichen"

start_program "$PCL" 70 20
wait_for_text "$NOTICE"
wait_for_text "(jetzt 70 x 20)"
screen_lacks "Weiter mit  Return!" || fail "the title shows in a terminal of 70 x 20"

# Keys typed while the notice shows are not taken.
keys Enter
sleep 0.2

tm resize-window -t "$E2E_SESSION" -x 80 -y 25
wait_for_title
screen_lacks "$NOTICE" || fail "the notice stays after the terminal grew"
read_cells
expect_cells 7 18 65 "|0|4|0" "│  Programm zum Erstellen einer Mensurliste    │"
expect_cell 2 8 "│|12|0|0"
expect_cells 23 32 50 "|12|0|1" "Weiter mit  Return!"

# Too narrow only, then back again; larger than needed is fine.
tm resize-window -t "$E2E_SESSION" -x 79 -y 30
wait_for_text "(jetzt 79 x 30)"
tm resize-window -t "$E2E_SESSION" -x 100 -y 30
wait_for_title
read_cells
expect_cells 14 30 54 "|0|6|0" "│  Abbrechen mit F10 !  │"

keys Enter
wait_for_no_text "Weiter mit  Return!"
has_status && fail "the program ended"
echo "terminal size: ok"

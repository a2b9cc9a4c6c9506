#!/usr/bin/env bash
# A terminal smaller than 80 x 25 gets a notice of the size needed; the
# program carries on once the terminal is large enough. F10 ends it from the
# notice; other keys are dropped there.
source "$(dirname "$0")/lib.sh"

NOTICE="mindestens 80 x 25 Zeichen"

start_program "$PCL" 70 20
wait_for_text "$NOTICE"
wait_for_text "(jetzt 70 x 20)"
[ "$(row_text 10 | sed 's/ *$//')" = "     Bitte das Fenster auf mindestens 80 x 25 Zeichen vergrößern" ] ||
    fail "the notice's first line is '$(row_text 10)'"
[ "$(row_text 11 | sed 's/ *$//')" = "            (jetzt 70 x 20). Beenden mit F10 oder Strg+C." ] ||
    fail "the notice's second line is '$(row_text 11)'"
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

# On the header page: letters typed while the notice shows are dropped,
# F10 ends the program from there.
wait_for_text "Für welche Orgel?"
tm resize-window -t "$E2E_SESSION" -x 80 -y 24
wait_for_text "(jetzt 80 x 24)."
wait_for_text "Beenden mit F10 oder Strg+C."
keys -l abc
sleep 0.2
tm resize-window -t "$E2E_SESSION" -x 80 -y 25
wait_for_text "Für welche Orgel?"
[ "$(row_text 4 | sed 's/ *$//')" = "Für welche Orgel?  *" ] || fail "typed behind the notice: '$(row_text 4)'"
tm resize-window -t "$E2E_SESSION" -x 80 -y 24
wait_for_text "(jetzt 80 x 24)."
keys F10
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "F10 from the notice ended with status $(exit_status)"
echo "terminal size: ok"

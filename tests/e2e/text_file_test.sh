#!/usr/bin/env bash
# The text file against the real file system: a second program that reaches
# the file of a running series leaves it alone and says why; a file that
# cannot grow keeps its whole lists and the program says why.
source "$(dirname "$0")/lib.sh"

# C:\TEMP\ in the home directory, as by default: the reason line shows it as ~.
TEMP=$E2E_DIR/home/TEMP
env_in_home() { printf '%s SCALELIST_TEMP=%q' "$(e2e_env)" "$TEMP"; }

# to_file_question: header and points of the Dom's Prinzipal 8', the list
# approved and not printed, up to the file question.
to_file_question() {
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
    type_header Dom HW Prinzipal 8
    enter_two_points
    answer "Liste OK?" j
    answer "Liste ausdrucken?" n
    wait_for_text "Liste für Dom in eine Datei schreiben ?"
}

# expect_reason TEXT: the input-error screen with TEXT as its reason line.
expect_reason() {
    wait_for_text "Eingabefehler!"
    wait_for_text "$1"
    read_cells
    expect_cells 12 32 45 "|4|0|0" "Eingabefehler!"
    expect_cells 19 1 "${#1}" "|8|0|0" "$1"
}

# --- two programs, one file -------------------------------------------------
rm -rf "$TEMP"
mkdir -p "$TEMP"
printf 'alte Serie' >"$TEMP/Dom.TXT"
start_status_session 80 25 "exec env $(env_in_home) $PCL"
to_file_question
keys j
answer "Noch ein Register für Dom?" ""
first=$(cat "$TEMP/Dom.TXT")
[ -n "$first" ] || fail "the first program wrote nothing"
[ "$(cat "$TEMP/Dom.BAK")" = "alte Serie" ] || fail "no backup of the earlier file"

# The second program in a window of its own on the same server.
E2E_SESSION=second
tm new-session -d -s second -x 80 -y 25 "sh -c 'exec env $(env_in_home) $PCL'"
to_file_question
keys j
expect_reason "Datei ~/TEMP/Dom.TXT: wird von einem anderen scalelist geschrieben"
[ "$(cat "$TEMP/Dom.TXT")" = "$first" ] || fail "the second program touched the file"
[ "$(cat "$TEMP/Dom.BAK")" = "alte Serie" ] || fail "the second program replaced the backup"
# Its first tone accepted, the messages and the reason line go.
type_line C
wait_for_text "Mensurangabe?"
screen_lacks "Eingabefehler!" || fail "the input-error message stayed"
screen_lacks "wird von einem anderen" || fail "the reason line stayed"
keys F10

# The first program goes on writing its series undisturbed.
E2E_SESSION=main
keys n
answer "Noch eine Mensurenliste?" n
answer "Zurück zu DOS?" j
wait_for_exit
[ "$(cat "$TEMP/Dom.TXT")" = "$first" ] || fail "the series file changed"

# --- a file that cannot grow ------------------------------------------------
# 2048 bytes (4 blocks of 512) hold the first list, not the second: the
# second is taken out of the file again, and the program says why.
rm -rf "$TEMP"
start_status_session 80 25 "ulimit -f 4; exec env $(env_in_home) $PCL"
to_file_question
keys j
answer "Noch ein Register für Dom?" j
answer "Auch im HW?" j
answer "Nochmal Prinzipal?" j
wait_for_text "Fußzahl Register!"
type_line 4
enter_two_points
answer "Liste OK?" j
expect_reason "Datei ~/TEMP/Dom.TXT: Datei zu groß"
[ "$(cat "$TEMP/Dom.TXT")" = "$first" ] || fail "the file does not hold the first list alone"
keys F10
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
[ "$(cat "$TEMP/Dom.TXT")" = "$first" ] || fail "the file changed at the end"

echo "text_file: ok"

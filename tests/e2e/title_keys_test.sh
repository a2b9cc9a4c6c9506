#!/usr/bin/env bash
# On the title screen only Return leads on; other keys change nothing.
source "$(dirname "$0")/lib.sh"

check_keys() {
    local binary=$1 before after
    start_program "$binary"
    wait_for_title
    before=$(tm capture-pane -p -e -N -t "$E2E_SESSION")

    keys x
    keys J
    keys Escape
    keys Up
    keys Left
    keys Home
    keys PPage
    keys DC
    keys BSpace
    keys F1
    keys F4
    keys Space
    keys ä
    # Nothing to wait for when nothing should happen: give the keys a moment.
    sleep 0.3
    after=$(tm capture-pane -p -e -N -t "$E2E_SESSION")
    [ "$before" = "$after" ] || fail "a key other than Return changed the title screen"
    has_status && fail "the program ended on a key other than Return"

    keys Enter
    wait_for_no_text "Weiter mit  Return!"
    wait_for_no_text "Programm zum Erstellen einer Mensurliste"
    has_status && fail "the program ended on Return"
    return 0
}

for binary in "${DELIVERABLES[@]}"; do
    check_keys "$binary"
done

# Bytes that are no UTF-8 (a terminal set to Latin-1, a garbled paste) are
# dropped alone: the Return that follows them in the same burst still counts.
start_program "$PCL"
wait_for_title
# One at a time, as a Latin-1 keyboard types its umlauts: they are no sign
# that the terminal has gone away.
for ((i = 0; i < 110; i++)); do
    keys -H ff
    sleep 0.005
done
sleep 0.3
has_status && fail "the program ended on bytes that are no UTF-8, typed one by one"
screen_has "Weiter mit  Return!" || fail "bytes that are no UTF-8 left the title screen"
keys -H c3 28 e4 ff c0 81 0d
wait_for_no_text "Weiter mit  Return!"
has_status && fail "the program ended on bytes that are no UTF-8"

# A Return typed before the program has taken the terminal (it arrives as a
# line feed then) leaves the title screen as soon as it waits.
start_shell
wait_for_text '$ '
keys "clear; $(e2e_env) $PCL; echo exit=\$?" Enter Enter
wait_for_no_text "echo exit="
# The title would stay for good if the Return had been lost.
sleep 0.5
screen_lacks "Weiter mit  Return!" || fail "the Return typed ahead was lost"
screen_lacks "exit=" || fail "the program ended"
keys F10
wait_for_text "exit=0"
echo "title keys: ok"

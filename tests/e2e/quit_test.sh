#!/usr/bin/env bash
# F10, the normal end and the termination signals end the program and hand
# the terminal back in order: the shell answers, echo, line mode and flow
# control are on again, and the screen shows what it showed before the
# program, or on a terminal without an alternate screen is left empty.
source "$(dirname "$0")/lib.sh"

PROMPT='$ '

shell_answers() {
    local token=$1
    keys "echo answer-\$((40 + 2))-$token" Enter
    wait_for_text "answer-42-$token"
}

terminal_in_order() {
    local token=$1
    keys "stty -a > $E2E_DIR/stty-$token; echo status=\$? done-$token" Enter
    wait_for_text "done-$token"
    local settings
    settings=$(cat "$E2E_DIR/stty-$token")
    grep -qw -- "echo" <<<"$settings" || fail "echo is off after $token: $settings"
    grep -qw -- "icanon" <<<"$settings" || fail "line mode is off after $token: $settings"
    grep -qw -- "icrnl" <<<"$settings" || fail "CR to NL is off after $token: $settings"
    grep -qw -- "ixon" <<<"$settings" || fail "flow control is off after $token: $settings"
    shell_answers "$token"
    [ "$(pane_info '#{cursor_flag}')" = 1 ] || fail "the cursor mark stays hidden after $token"
}

# run_in_shell BINARY TOKEN: types the program's command line into the shell
# (which first clears the screen and prints a line of its own) and waits for
# the title screen. BINARY may start with variables for the program.
run_in_shell() {
    local binary=$1 token=$2
    keys "clear; echo before-$token; $(e2e_env) sh -c 'echo \$\$ > $E2E_DIR/pid-$token; exec env $binary'; echo exit-$token=\$?" Enter
    wait_for_title
}

# The shell's screen is back as it was: its line in row 1, the end in row 2.
expect_screen_as_before() {
    local token=$1
    wait_for_text "exit-$token="
    [ "$(row_text 1)" = "before-$token" ] || fail "$token: row 1 is '$(row_text 1)', expected the line from before"
    [[ "$(row_text 2)" == "exit-$token="* ]] || fail "$token: row 2 is '$(row_text 2)', expected the end"
    screen_lacks "Abbrechen mit F10" || fail "$token: the program's last page stays"
}

# A terminal without an alternate screen is left empty, the cursor at the top.
expect_empty_screen() {
    local token=$1
    wait_for_text "exit-$token="
    [[ "$(row_text 1)" == "exit-$token="* ]] || fail "$token: row 1 is '$(row_text 1)', expected an empty screen"
    screen_lacks "before-$token" || fail "$token: the screen was not emptied"
}

start_shell
wait_for_text "$PROMPT"

# F10 on the title screen.
for binary in "${DELIVERABLES[@]}"; do
    token=f10-$(basename "$binary")
    run_in_shell "$binary" "$token"
    keys F10
    expect_screen_as_before "$token"
    [ "$(row_text 2)" = "exit-$token=0" ] || fail "F10 ended with '$(row_text 2)'"
    terminal_in_order "$token"
done

# The same on terminals without an alternate screen.
for term in vt100 linux; do
    token=f10-$term
    run_in_shell "TERM=$term $PCL" "$token"
    keys F10
    expect_empty_screen "$token"
    [ "$(row_text 1)" = "exit-$token=0" ] || fail "F10 ended with '$(row_text 1)'"
    terminal_in_order "$token"
done

# The termination signals end it with 128 + the signal's number.
for signal in TERM:143 HUP:129 INT:130 QUIT:131; do
    name=${signal%%:*}
    status=${signal#*:}
    token=sig$name
    run_in_shell "$PCL" "$token"
    kill -s "$name" "$(cat "$E2E_DIR/pid-$token")"
    wait_for_text "exit-$token=$status"
    expect_screen_as_before "$token"
    terminal_in_order "$token"
done

run_in_shell "TERM=vt100 $PCL" sigTERM-vt100
kill -s TERM "$(cat "$E2E_DIR/pid-sigTERM-vt100")"
wait_for_text "exit-sigTERM-vt100=143"
expect_empty_screen sigTERM-vt100
terminal_in_order sigTERM-vt100

# Ctrl+C typed at the keyboard.
run_in_shell "$PCL" ctrlc
keys C-c
wait_for_text "exit-ctrlc=130"
terminal_in_order ctrlc

# On the page after the title F10 ends it as well.
run_in_shell "$PCL" next
keys Enter
wait_for_no_text "Weiter mit  Return!"
keys F10
wait_for_text "exit-next=0"
expect_screen_as_before next
terminal_in_order next

# The normal end: one list that goes nowhere, and out at "Zurück zu DOS?".
for term in "$E2E_TERM" linux; do
    token=end-$term
    run_in_shell "TERM=$term $PCL" "$token"
    keys Enter
    wait_for_text "Für welche Orgel?"
    type_header Dom HW Prinzipal 8
    enter_two_points
    answer "Liste OK?" j
    answer "Liste ausdrucken?" n
    answer "in eine Datei schreiben ?" n
    answer "Noch ein Register für Dom?" n
    answer "Noch eine Mensurenliste?" n
    answer "Zurück zu DOS?" j
    wait_for_text "exit-$token=0"
    if [ "$term" = linux ]; then
        expect_empty_screen "$token"
    else
        expect_screen_as_before "$token"
    fi
    terminal_in_order "$token"
done

echo "quit: ok"

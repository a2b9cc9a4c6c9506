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
    # The typed line shows "status=$?": only the finished command prints
    # the 0, after stty has written its file.
    wait_for_text "status=0 done-$token"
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

# The shell's screen is back as it was: its line in row 1, the end in row 2;
# after a signal, bash's report of it ("Terminated") in row 2 and the end in
# row 3.
expect_screen_as_before() {
    local token=$1 report=${2:-} row=2
    wait_for_text "exit-$token="
    [ "$(row_text 1)" = "before-$token" ] || fail "$token: row 1 is '$(row_text 1)', expected the line from before"
    if [ -n "$report" ]; then
        [ "$(row_text 2)" = "$report" ] || fail "$token: row 2 is '$(row_text 2)', expected the shell's '$report'"
        row=3
    fi
    [[ "$(row_text $row)" == "exit-$token="* ]] || fail "$token: row $row is '$(row_text $row)', expected the end"
    screen_lacks "Abbrechen mit F10" || fail "$token: the program's last page stays"
}

# A terminal without an alternate screen is left empty, the cursor at the
# top (where the shell's report of a signal comes first).
expect_empty_screen() {
    local token=$1 report=${2:-} row=1
    wait_for_text "exit-$token="
    if [ -n "$report" ]; then
        [ "$(row_text 1)" = "$report" ] || fail "$token: row 1 is '$(row_text 1)', expected the shell's '$report'"
        row=2
    fi
    [[ "$(row_text $row)" == "exit-$token="* ]] || fail "$token: row $row is '$(row_text $row)', expected an empty screen"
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

# The termination signals end it by the signal itself, once the terminal is
# back: the shell reports it as it reports any program a signal ended (not
# at SIGINT; SIGQUIT without a core dump) and gives 128 + its number.
for signal in TERM:143:Terminated HUP:129:Hangup QUIT:131:Quit; do
    IFS=: read -r name status report <<<"$signal"
    token=sig$name
    run_in_shell "$PCL" "$token"
    kill -s "$name" "$(cat "$E2E_DIR/pid-$token")"
    wait_for_text "exit-$token=$status"
    expect_screen_as_before "$token" "$report"
    terminal_in_order "$token"
done

# SIGINT: bash takes the program's end by it as its own interrupt, so the
# rest of the command line is dropped; its $? is 130.
prompt_is_last() { [ "$(screen_text | sed '/^ *$/d' | tail -n 1)" = "$PROMPT" ]; }
interrupted_line() {
    local token=$1
    wait_until "the prompt after the interrupted line" prompt_is_last
    [ "$(row_text 1)" = "before-$token" ] || fail "$token: row 1 is '$(row_text 1)', expected the line from before"
    screen_lacks "exit-$token=" || fail "$token: the command line went on after the interrupt"
    keys "echo exit-$token=\$?" Enter
    wait_for_text "exit-$token=130"
}
run_in_shell "$PCL" sigINT
kill -s INT "$(cat "$E2E_DIR/pid-sigINT")"
interrupted_line sigINT
terminal_in_order sigINT

run_in_shell "TERM=vt100 $PCL" sigTERM-vt100
kill -s TERM "$(cat "$E2E_DIR/pid-sigTERM-vt100")"
wait_for_text "exit-sigTERM-vt100=143"
expect_empty_screen sigTERM-vt100 Terminated
terminal_in_order sigTERM-vt100

# Ctrl+C typed at the keyboard.
run_in_shell "$PCL" ctrlc
keys C-c
interrupted_line ctrlc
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

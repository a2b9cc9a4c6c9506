#!/usr/bin/env bash
# F10 and the termination signals end the program and hand the terminal back
# in order: the shell answers, echo and line mode are on again.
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
    shell_answers "$token"
    [ "$(pane_info '#{cursor_flag}')" = 1 ] || fail "the cursor mark stays hidden after $token"
}

# run_in_shell BINARY TOKEN: types the program's command line into the shell
# and waits for the title screen.
run_in_shell() {
    local binary=$1 token=$2
    keys "clear; echo \$\$ > /dev/null; $(e2e_env) sh -c 'echo \$\$ > $E2E_DIR/pid-$token; exec $binary'; echo exit-$token=\$?" Enter
    wait_for_title
}

start_shell
wait_for_text "$PROMPT"

# F10: the screen is left empty, the shell's prompt in row 1.
for binary in "$PCL" "$ESCP"; do
    token=f10-$(basename "$binary")
    run_in_shell "$binary" "$token"
    keys F10
    wait_for_text "exit-$token=0"
    [ "$(row_text 1)" = "exit-$token=0" ] || fail "F10 did not leave an empty screen: row 1 is '$(row_text 1)'"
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
    terminal_in_order "$token"
done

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
terminal_in_order next

echo "quit: ok"

#!/usr/bin/env bash
# The function keys work whatever TERM names: tmux sends xterm's sequences
# also to a program that believes it runs on a vt100 or the Linux console.
# The keypad types digits, F11, F12 and the function keys with Shift type
# nothing, and Ctrl+S does not freeze the screen.
source "$(dirname "$0")/lib.sh"

row_trimmed() { row_text "$1" | sed 's/ *$//'; }
row_is() { [ "$(row_trimmed "$1")" = "$2" ]; }
expect_organ() {
    wait_until "the organ field to read '$1'" row_is 4 "Für welche Orgel?  $1"
}

for term in vt100 linux rxvt "$E2E_TERM"; do
    infocmp "$term" >/dev/null 2>&1 || { echo "skipped TERM=$term: not in terminfo"; continue; }
    start_program "TERM=$term $PCL"
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
    expect_organ "*"

    # F1 on the header drops what was typed; nothing of its bytes is typed.
    keys -l Dom
    expect_organ Dom
    keys F1
    expect_organ "*"

    # vt100 names the keypad's 8 in application mode F10.
    keys KP8 KP0 KP5
    expect_organ 805
    # F11 and F12 are no keys of the system; Del is the PC's key (which the
    # field takes as NUL and its scan code), none of them its bytes.
    keys F11 F12 DC
    keys -l x
    expect_organ "805 Sx"
    has_status && fail "TERM=$term: the program ended on a keypad or editing key"

    # Ctrl+S and Ctrl+Q are keys like any other without a meaning here.
    keys C-s
    keys -l yz
    expect_organ "805 Sxyz"
    keys C-q
    keys -l w
    expect_organ "805 Sxyzw"

    # Function keys with Shift or Ctrl are no keys of the system, whether
    # the description knows them or not; Esc is a key with a character.
    keys S-F1 S-F5 C-F3 M-F10
    keys -l v
    expect_organ "805 Sxyzwv"
    keys Escape
    expect_organ "805 Sxyzwv←"
    keys -l u
    expect_organ "805 Sxyzwv←u"

    keys F10
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "TERM=$term: F10 ended with status $(exit_status)"
done
# The bytes other terminals send for F1, whatever TERM says: rxvt and PuTTY,
# the Linux console, xterm. A keypad 8 in application mode types 8.
for term in "$E2E_TERM" vt100 linux; do
    infocmp "$term" >/dev/null 2>&1 || continue
    start_program "TERM=$term $PCL"
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
    for f1 in "1b 5b 31 31 7e" "1b 5b 5b 41" "1b 4f 50"; do
        keys -l Dom
        expect_organ Dom
        # shellcheck disable=SC2086
        keys -H $f1
        expect_organ "*"
    done
    keys -H 1b 4f 78
    expect_organ 8
    # F10 as the Linux console and rxvt send it.
    keys -H 1b 5b 32 31 7e
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "TERM=$term: F10 ended with status $(exit_status)"
done
echo "terminal keys: ok"

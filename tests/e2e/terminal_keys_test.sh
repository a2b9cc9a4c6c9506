#!/usr/bin/env bash
# The function keys work whatever TERM names: tmux sends xterm's sequences
# also to a program that believes it runs on a vt100 or the Linux console.
# The keypad is kept numeric and types digits, vt100's F10 (ESC O x) and
# PuTTY's VT100+ keys are function keys, F11, F12 and the function keys with
# Shift type nothing, and Ctrl+S does not freeze the screen.
source "$(dirname "$0")/lib.sh"

row_trimmed() { row_text "$1" | sed 's/ *$//'; }
row_is() { [ "$(row_trimmed "$1")" = "$2" ]; }
expect_organ() {
    wait_until "the organ field to read '$1'" row_is 4 "Für welche Orgel?  $1"
}

for term in vt100 linux rxvt "$E2E_TERM"; do
    infocmp "$term" >/dev/null 2>&1 || { echo "skipped TERM=$term: not in terminfo"; continue; }
    to_header "TERM=$term $PCL"
    expect_organ "*"

    # F1 on the header drops what was typed; nothing of its bytes is typed.
    keys -l Dom
    expect_organ Dom
    keys F1
    expect_organ "*"

    # The keypad is numeric; the cursor keys are in application mode where
    # the description puts them there (not on linux and rxvt).
    modes=$(pane_info '#{keypad_flag}#{keypad_cursor_flag}')
    case $term in linux | rxvt) wanted=00 ;; *) wanted=01 ;; esac
    [ "$modes" = "$wanted" ] || fail "TERM=$term: keypad and cursor modes are $modes, not $wanted"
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
# the Linux console, xterm. Where the description names no ESC O x, it is
# the keypad's 8 in application mode; PuTTY's VT100+ F9 is F9 (which the
# field takes as NUL and its scan code C).
for term in "$E2E_TERM" vt100 linux; do
    infocmp "$term" >/dev/null 2>&1 || continue
    to_header "TERM=$term $PCL"
    for f1 in "1b 5b 31 31 7e" "1b 5b 5b 41" "1b 4f 50"; do
        keys -l Dom
        expect_organ Dom
        # shellcheck disable=SC2086
        keys -H $f1
        expect_organ "*"
    done
    keys -H 1b 4f 58
    expect_organ " C"
    if [ "$term" = vt100 ]; then
        # vt100's own F10.
        keys -H 1b 4f 78
    else
        keys -H 1b 4f 78
        expect_organ " C8"
        # F10 as the Linux console and rxvt send it, and PuTTY's VT100+.
        if [ "$term" = linux ]; then keys -H 1b 5b 32 31 7e; else keys -H 1b 4f 59; fi
    fi
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "TERM=$term: F10 ended with status $(exit_status)"
done

# Bytes that are no UTF-8 type nothing: a stray byte, a character cut short,
# an overlong NUL; what follows them is typed as it is.
to_header "$PCL"
expect_organ "*"
keys -l A
keys -H ff
keys -H c3
keys -l B
keys -H c0 80
keys -H e2 94
keys -l C
expect_organ ABC
keys -l "ä"
expect_organ "ABCä"
has_status && fail "the program ended on bytes that are no UTF-8"
keys F10
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "F10 after stray bytes ended with status $(exit_status)"

# After Ctrl+Z and fg the keypad is numeric again at once, also when the
# shell set application mode meanwhile (where keypad 8 is vt100's F10), and
# vt100's F10 still ends the program.
start_shell
wait_for_text '$'
keys -l "cd $E2E_DIR && TERM=vt100 $(e2e_env) $PCL"
keys Enter
wait_for_title
keys Enter
wait_for_text "Für welche Orgel?"
keys C-z
wait_for_text "Stopped"
keys -l "printf '\\033='"
keys Enter
application_keypad() { [ "$(pane_info '#{keypad_flag}')" = 1 ]; }
wait_until "the shell's printf to set application keypad mode" application_keypad
keys -l fg
keys Enter
wait_for_text "Für welche Orgel?"
keypad_modes() { [ "$(pane_info '#{keypad_flag}#{keypad_cursor_flag}')" = 01 ]; }
wait_until "the keypad numeric and the cursor keys in application mode after fg" keypad_modes
keys KP8
expect_organ 8
keys -l a
expect_organ 8a
keys KP4
expect_organ 8a4
keys -H 1b 4f 78
# bash forgets the rest of a command line once its job has stopped.
wait_for_no_text "Für welche Orgel?"
keys -l 'echo "ended with $?"'
keys Enter
wait_for_text "ended with 0"
echo "terminal keys: ok"

#!/usr/bin/env bash
# A termination signal ends the program by that same signal once the
# terminal is back, as a shell expects of a program it runs: Ctrl+C stops a
# shell loop around it, and the parent sees a death by the signal (not an
# exit with 128 + n), for SIGQUIT without a core file.
source "$(dirname "$0")/lib.sh"

PROMPT='$ '

# The parent of the program: it writes how its child ended, as wait(2) tells
# it ("signal 15", "signal 3 core", "status 0"). perl is part of every Debian
# system.
cat >"$E2E_DIR/ended_by.pl" <<'PERL'
my $record = shift;
my $pid = fork() // die "fork: $!";
if ($pid == 0) { exec { $ARGV[0] } @ARGV or die "exec: $!"; }
waitpid($pid, 0);
my $how = ($? & 127) ? "signal " . ($? & 127) . (($? & 128) ? " core" : "") : "status " . ($? >> 8);
open(my $out, ">", $record) or die "$record: $!";
print $out "$how\n";
close $out;
PERL

mkdir -p "$E2E_DIR/cwd"
# Where the system writes a core file, one is allowed here: the program
# itself must keep SIGQUIT from leaving one.
core_limit=$(ulimit -Hc)

# run_ended_by RECORD COMMAND: a pane that runs COMMAND (through sh, in an
# empty directory) as the child of that parent.
run_ended_by() {
    local record=$1 command=$2 script
    script=$(mktemp "$E2E_DIR/run.XXXXXX")
    printf '%s\n' "cd $E2E_DIR/cwd" "ulimit -c $core_limit" \
        "exec perl $E2E_DIR/ended_by.pl $record sh -c '$command'" >"$script"
    start_session 80 25 "sh $script"
}

# --- Ctrl+C in a shell loop stops the loop ----------------------------------
start_shell
wait_for_text "$PROMPT"
keys "while true; do $(e2e_env) $PCL; echo \"again-\$?\" >> $E2E_DIR/loop; done" Enter
wait_for_title
keys C-c
# Typed before the shell has its prompt back, a key may go to the ending
# program or be flushed with its terminal: wait for the prompt.
prompt_again() { [ "$(screen_text | sed 's/ *$//; /^$/d' | tail -1)" = '$' ]; }
wait_until "the shell's prompt after Ctrl+C" prompt_again
keys "echo answer-\$((40 + 2))" Enter
wait_for_text "answer-42"
[ ! -e "$E2E_DIR/loop" ] || fail "the loop went on after Ctrl+C: $(cat "$E2E_DIR/loop")"
screen_lacks "Weiter mit  Return!" || fail "the program was started again"

# --- each termination signal, seen by the parent ----------------------------
for binary in "${DELIVERABLES[@]}"; do
    for signal in INT:2 TERM:15 HUP:1 QUIT:3; do
        name=${signal%%:*}
        number=${signal#*:}
        token=$(basename "$binary")-$name
        record=$E2E_DIR/ended-$token
        run_ended_by "$record" "echo \$\$ > $E2E_DIR/pid-$token; exec env $(e2e_env) $binary"
        wait_for_title
        kill -s "$name" "$(cat "$E2E_DIR/pid-$token")"
        wait_until "the end of $token to be recorded" test -s "$record"
        [ "$(cat "$record")" = "signal $number" ] ||
            fail "$token: the parent saw '$(cat "$record")', expected 'signal $number'"
        [ -z "$(ls -A "$E2E_DIR/cwd")" ] || fail "$token left a file: $(ls -A "$E2E_DIR/cwd")"
    done
done

# --- F10 is no signal --------------------------------------------------------
record=$E2E_DIR/ended-f10
run_ended_by "$record" "exec env $(e2e_env) $PCL"
wait_for_title
keys F10
wait_until "the end of F10 to be recorded" test -s "$record"
[ "$(cat "$record")" = "status 0" ] || fail "F10: the parent saw '$(cat "$record")', expected 'status 0'"

echo "signal end: ok"

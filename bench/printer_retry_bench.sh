#!/usr/bin/env bash
# While the printer is missing, the switch-on message repeats with every
# attempt. Measures the program's CPU use then (goal: at most 0.2 % of one
# core; a program waiting on its terminal uses 0.000 %, a busy loop 100 %)
# and the bytes it writes to the terminal per attempt while the screen stays
# the same (goal: none).
#
#   bench/printer_retry_bench.sh build/scalelist-pcl build/scalelist-escp
#
# BENCH_SECONDS sets the length of each measurement (default 10).
source "$(dirname "$0")/../tests/e2e/lib.sh"

SECONDS_PER_RUN=${BENCH_SECONDS:-10}
# The pause between two attempts when the device fails at once.
ATTEMPT_MS=250

# CPU time of the process in nanoseconds.
cpu_ns() {
    local pid=$1 fields
    if [ -r "/proc/$pid/schedstat" ]; then
        read -r fields _ <"/proc/$pid/schedstat"
        echo "$fields"
    else
        local stat
        stat=$(sed 's/.*) //' "/proc/$pid/stat")
        set -- $stat
        echo $(((${12} + ${13}) * 1000000000 / $(getconf CLK_TCK)))
    fi
}

written_bytes() { awk '/^wchar:/ {print $2}' "/proc/$1/io"; }

# Times the process went to sleep and woke again: one per attempt while it
# retries, none while it waits for a key.
wakeups() { awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$1/status"; }

# measure LABEL PID: CPU share, terminal bytes and wake-ups over
# SECONDS_PER_RUN.
measure() {
    local label=$1 pid=$2 cpu0 cpu1 bytes0 bytes1 wake0 wake1 start end
    cpu0=$(cpu_ns "$pid")
    wake0=$(wakeups "$pid")
    bytes0=$(written_bytes "$pid")
    # The screen drawn so far went out through the same counter.
    [ "$bytes0" -gt 0 ] || fail "no bytes counted for the screen already drawn"
    start=$(date +%s%N)
    sleep "$SECONDS_PER_RUN"
    cpu1=$(cpu_ns "$pid")
    bytes1=$(written_bytes "$pid")
    wake1=$(wakeups "$pid")
    end=$(date +%s%N)
    local elapsed=$((end - start)) cpu=$((cpu1 - cpu0)) bytes=$((bytes1 - bytes0)) wakes=$((wake1 - wake0))
    awk -v label="$label" -v cpu="$cpu" -v elapsed="$elapsed" -v bytes="$bytes" -v wakes="$wakes" \
        -v expected="$((elapsed / (ATTEMPT_MS * 1000000)))" 'BEGIN {
        printf "%-40s CPU %.3f %% of one core, %d wake-ups", label, 100 * cpu / elapsed, wakes
        if (wakes > 0) printf " (%d attempts at most)", expected
        printf ", %d bytes to the terminal", bytes
        if (wakes > 0) printf ", %.1f per wake-up", bytes / wakes
        printf "\n"
    }'
}

# To the point where the first list is to be printed, with no device there.
to_missing_printer() {
    local binary=$1
    rm -f "$E2E_DIR/printer"
    start_program "$binary"
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
    for text in Dom HW Prinzipal 8 C 155,25 h3 12,5; do
        keys -l "$text"
        keys Enter
    done
    keys Enter
    wait_for_text "weiter mit Return !"
    keys Enter
    wait_for_text "Liste OK?"
    keys j
    wait_for_text "Liste ausdrucken?"
    keys j
    wait_for_text "Bitte Drucker einschalten!"
    # Let the first frames of the message go out before counting.
    sleep 1
}

for binary in "$PCL" "$ESCP"; do
    name=$(basename "$binary")
    start_program "$binary"
    wait_for_title
    sleep 1
    measure "$name waiting at the title" "$(program_pid)"

    to_missing_printer "$binary"
    measure "$name printer missing, retrying" "$(program_pid)"
    screen_has "Bitte Drucker einschalten!" || fail "the message left the screen"
    keys F10
    wait_for_exit
done

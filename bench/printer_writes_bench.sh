#!/usr/bin/env bash
# System calls against output units on the printer: one printed five-octave
# list (136 units) after the set-up (10 units PCL, 3 ESC/P), counted with
# strace on the real program printing to a device file. Goal: no more
# writes to the printer than units, and no signal-mask calls around them.
#
#   bench/printer_writes_bench.sh build/scalelist-pcl build/scalelist-escp
source "$(dirname "$0")/../tests/e2e/lib.sh"

command -v strace >/dev/null || { echo "strace is not installed (apt-get install strace)"; exit 1; }

LOG=$E2E_DIR/strace.log
PRINTER=$E2E_DIR/printer

for binary in "$PCL" "$ESCP"; do
    name=$(basename "$binary")
    setup_units=10
    [[ $name == *escp* ]] && setup_units=3
    : >"$PRINTER"
    rm -f "$LOG"
    start_status_session 80 25 "exec env $(e2e_env) strace -f -o $LOG -e trace=openat,write,close,rt_sigprocmask,rt_sigpending,rt_sigtimedwait $binary"
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
    type_header Dom HW Prinzipal 8
    enter_two_points
    wait_for_text "Liste OK?"
    keys j
    wait_for_text "Liste ausdrucken?"
    keys j
    wait_for_text "Noch ein Register für Dom?"
    keys F10
    wait_for_exit
    bytes=$(stat -c %s "$PRINTER")
    # The printer's descriptor is the one opened on its path; its writes are
    # counted until it is closed.
    awk -v printer="\"$PRINTER\"" -v units=$((setup_units + 136)) -v bytes="$bytes" -v name="$name" '
        {
            sub(/^[0-9]+ +/, "")
        }
        /^openat\(/ && index($0, printer) > 0 {
            fd = $NF
            open = 1
            next
        }
        open && $0 ~ "^write\\(" fd "," { writes++ }
        open && $0 ~ "^close\\(" fd "\\)" { open = 0 }
        /^rt_sig(procmask|pending|timedwait)\(/ { signals++ }
        END {
            printf "%-16s %4d units, %5d bytes: %5d writes to the printer (%.2f per unit), %5d signal-mask calls\n",
                name, units, bytes, writes, writes / units, signals
        }' "$LOG"
done

#!/usr/bin/env bash
# Printing through a real spooler: a private CUPS server of this test (its
# own configuration, reached through a Unix socket) with a raw queue whose
# device is a listener of this test. A series is one job, byte for byte what
# a device file gets; a queue that is missing shows lp's own message after
# the first list, before the program goes on, and once the queue is there
# the whole series arrives, once; Ctrl+C hands the job so far over instead
# of killing the spooler with the program.
#
# Exits with 77 (skipped) when cupsd is not installed or cannot start.
source "$(dirname "$0")/lib.sh"

LISTENER=${E2E_JOB_LISTENER:?the job listener is built by CMake}
for tool in cupsd lpadmin lp lpstat; do
    if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
        echo "spooler_cups: $tool is not installed, skipped"
        exit 77
    fi
done
export PATH=$PATH:/usr/sbin

TODAY=$(date +%d.%m.%y)
CUPS=$E2E_DIR/cups
JOBS=$E2E_DIR/jobs
export CUPS_SERVER=$CUPS/run/cups.sock
SPOOLER='|lp -d werkstatt -o raw'
CUPSD_PID=
LISTENER_PID=

spooler_cleanup() {
    [ -n "$CUPSD_PID" ] && kill "$CUPSD_PID" 2>/dev/null
    [ -n "$LISTENER_PID" ] && kill "$LISTENER_PID" 2>/dev/null
    [ -n "$CUPSD_PID" ] && wait "$CUPSD_PID" 2>/dev/null
    e2e_cleanup
}
trap spooler_cleanup EXIT

# --- the private CUPS server -------------------------------------------------
# cupsd runs its backends as the lp user (as the user running the test, when
# that is not root): every directory on the way must be open to it.
mkdir -p "$CUPS"/{etc,spool/tmp,cache,state,log,run} "$JOBS"
chmod 755 "$E2E_DIR" "$JOBS"
chmod -R 755 "$CUPS"
user=lp
group=lp
if [ "$(id -u)" != 0 ]; then
    user=$(id -un)
    group=$(id -gn)
fi
cat >"$CUPS/etc/cups-files.conf" <<EOF
ServerRoot $CUPS/etc
RequestRoot $CUPS/spool
TempDir $CUPS/spool/tmp
CacheDir $CUPS/cache
StateDir $CUPS/state
AccessLog $CUPS/log/access_log
ErrorLog $CUPS/log/error_log
PageLog $CUPS/log/page_log
User $user
Group $group
SystemGroup root
Sandboxing Relaxed
EOF
cat >"$CUPS/etc/cupsd.conf" <<EOF
Listen $CUPS_SERVER
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cupsd -f -c "$CUPS/etc/cupsd.conf" -s "$CUPS/etc/cups-files.conf" >"$CUPS/log/cupsd.out" 2>&1 &
CUPSD_PID=$!
for ((i = 0; i < 100; i++)); do
    [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
    if ! kill -0 "$CUPSD_PID" 2>/dev/null; then
        echo "spooler_cups: cupsd cannot start here, skipped:"
        cat "$CUPS/log/cupsd.out" "$CUPS/log/error_log" 2>/dev/null | tail -5
        CUPSD_PID=
        exit 77
    fi
    sleep 0.1
done
lpstat -r >/dev/null 2>&1 || fail "cupsd did not answer on $CUPS_SERVER"

"$LISTENER" "$JOBS" &
LISTENER_PID=$!
wait_until "the job listener's port" test -s "$JOBS/port"
PORT=$(cat "$JOBS/port")

make_queue() { lpadmin -p werkstatt -E -v "socket://127.0.0.1:$PORT" -m raw 2>/dev/null; }

# --- the program ---------------------------------------------------------------
# start_printing BINARY PRINTER: the list of Prinzipal 8' of the Dom's HW
# approved and sent to PRINTER.
start_printing() {
    local binary=$1 printer=$2
    to_header "env SCALELIST_PRINTER=$(printf %q "$printer") CUPS_SERVER=$(printf %q "$CUPS_SERVER") $binary"
    type_header Dom HW Prinzipal 8
    enter_two_points
    wait_for_text "Liste OK?"
    keys j
    wait_for_text "Liste ausdrucken?"
    keys j
}

# answer QUESTION KEY: answers the question once it shows, and waits for it
# to go.
answer() {
    keys "$2"
    wait_for_no_text "$1"
}

# end_series ON_REASON: answers the questions up to the end of the program;
# ON_REASON runs once when a spooler's reason line shows (the failure may
# come with a unit of the list or at the end of the series).
end_series() {
    local on_reason=$1 reason_seen=
    for ((i = 0; i < E2E_TIMEOUT * 3; i++)); do
        if [ -z "$reason_seen" ] && screen_has "Druckauftrag: "; then
            reason_seen=1
            REASON=$(row_text 19)
            read_cells
            REASON_CELLS=$(cell 19 1)
            "$on_reason"
        elif screen_has "Noch ein Register für Dom?"; then
            answer "Noch ein Register für Dom?" n
        elif screen_has "Noch eine Mensurenliste?"; then
            answer "Noch eine Mensurenliste?" n
        elif screen_has "Zurück zu DOS?"; then
            keys j
            wait_for_exit
            return
        fi
        sleep 0.1
    done
    fail "the series did not end"
}

# await_job N: the N-th job the printer received.
await_job() { wait_until "job $1 at the printer" test -f "$JOBS/job.$1"; }

expect_same_bytes() {
    if ! cmp -s "$1" "$2"; then
        diff <(xxd "$2") <(xxd "$1") >&2 || true
        fail "$1 does not hold the bytes of $2"
    fi
}

jobs_at_printer() { find "$JOBS" -name 'job.*' ! -name '*.part' | wc -l; }

# reason_before_question: waits for the spooler's reason line, which must
# come before the program asks for the next stop.
reason_before_question() {
    for ((i = 0; i < E2E_TIMEOUT * 3; i++)); do
        if screen_has "Noch ein Register für Dom?"; then
            fail "the next question came before the printer message"
        fi
        if screen_has "Druckauftrag: "; then
            REASON=$(row_text 19 | sed 's/ *$//')
            read_cells
            REASON_CELLS=$(cell 19 1)
            return
        fi
        sleep 0.1
    done
    fail "no printer message after the first list"
}

# --- the reference: the series on a device file --------------------------------
for deliverable in pcl escp; do
    binary=$PCL
    [ "$deliverable" = escp ] && binary=$ESCP
    : >"$E2E_DIR/printer"
    start_printing "$binary" "$E2E_DIR/printer"
    end_series true
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) with the device file"
    cp "$E2E_DIR/printer" "$E2E_DIR/series.$deliverable"
    grep -q "MENSURLISTE" "$E2E_DIR/series.$deliverable" || fail "no list on the device file"
done

# --- a queue that is not there yet ---------------------------------------------
# lp refuses the job at once: the device message shows with lp's words on
# row 19 before the next question, the series stays with the program and
# goes out whole once the queue exists.
for deliverable in pcl escp; do
    binary=$PCL
    [ "$deliverable" = escp ] && binary=$ESCP
    lpadmin -x werkstatt 2>/dev/null || true
    before=$(jobs_at_printer)
    # The queue made anew knows only the jobs from here on.
    before_queue=$before
    REASON=
    start_printing "$binary" "$SPOOLER"
    reason_before_question
    screen_has "Papier fehlt!" || fail "$deliverable: the reason without the paper message"
    make_queue
    end_series true
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after the queue was made"
    case $REASON in
    "Druckauftrag: lp: "*"does not exist"*) ;;
    *) fail "$deliverable: reason line: \"$REASON\"" ;;
    esac
    [ "$REASON_CELLS" = "D|8|0|0" ] || fail "reason line drawn as $REASON_CELLS, not dark grey on black"
    await_job $((before + 1))
    expect_same_bytes "$JOBS/job.$((before + 1))" "$E2E_DIR/series.$deliverable"
done

# --- the queue there: one job per series, both deliverables ----------------------
for deliverable in pcl escp; do
    binary=$PCL
    [ "$deliverable" = escp ] && binary=$ESCP
    before=$(jobs_at_printer)
    start_printing "$binary" "$SPOOLER"
    end_series true
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) printing through lp"
    await_job $((before + 1))
    expect_same_bytes "$JOBS/job.$((before + 1))" "$E2E_DIR/series.$deliverable"
done

# --- Ctrl+C after the list: the job so far is printed, the spooler lives on ------
before=$(jobs_at_printer)
start_printing "$PCL" "$SPOOLER"
wait_for_text "Noch ein Register für Dom?"
keys C-c
wait_for_exit
[ "$(exit_status)" = 130 ] || fail "Ctrl+C ended the program with $(exit_status)"
await_job $((before + 1))
# All but the final eject and reset, which only the end of the series sends.
head -c -7 "$E2E_DIR/series.pcl" >"$E2E_DIR/series.interrupted"
expect_same_bytes "$JOBS/job.$((before + 1))" "$E2E_DIR/series.interrupted"

sleep 1
[ "$(jobs_at_printer)" = $((before + 1)) ] || fail "$(jobs_at_printer) jobs reached the printer"
queued=$(lpstat -W all -o werkstatt | wc -l)
printed=$(($(jobs_at_printer) - before_queue))
[ "$queued" = "$printed" ] || fail "$queued jobs in the queue for $printed printed"

echo "spooler_cups: ok"

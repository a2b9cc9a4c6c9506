#!/usr/bin/env bash
# A header field at work in tmux at 80 x 25: the bytes written to the
# terminal for one typed character, the time from a key sent to its
# character arriving on tmux's screen (beside the same time for the
# terminal's own echo, tmux's floor), the CPU per typed key beside a minimal
# ncurses program with one text field (bench/minimal_field.c) in the same
# run, and the CPU while the field waits.
# Not a test: it prints figures and the goals beside them.
#
# usage: bench/field_bench.sh [path/to/scalelist-pcl]
#        (KEYS=200 CPU_KEYS=1000 CPU_ROUNDS=9 IDLE_SECONDS=10 INSTRUCTION_KEYS=100)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/scalelist-pcl}")
samples=${KEYS:-200}
cpu_keys=${CPU_KEYS:-1000}
idle_seconds=${IDLE_SECONDS:-10}
export LC_ALL=C.UTF-8
unset TMUX

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-field-bench.XXXXXX")
export TMUX_TMPDIR=$work
socket=scalelist-field-bench-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    [ -z "${ctl_in:-}" ] || exec {ctl_in}>&-
    [ -z "${ctl_pid:-}" ] || kill "$ctl_pid" 2>/dev/null || true
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for term in tmux-256color screen-256color screen; do
    infocmp "$term" >/dev/null 2>&1 && break
done
mkdir -p "$work/home" "$work/TEMP"
cc=$(command -v cc || command -v gcc || true)
[ -n "$cc" ] || cc="c++ -x c"
$cc -O2 -o "$work/minimal_field" "$here/minimal_field.c" -lncursesw

# The program waits in the organ field; beside it a pane whose only reader
# of keys is the terminal's echo.
# Both in one session, so that one control-mode client sees the output of
# both.
tm start-server \; set -g status off \; set -g default-terminal "$term" \; \
    new-session -d -s bench -n program -x 80 -y 25 \
    "exec env HOME=$work/home SCALELIST_TEMP=$work/TEMP SCALELIST_PRINTER=$work/printer $program" \; \
    new-window -d -t bench -n floor "stty -icanon echo -echoctl; exec sleep 100000" \; \
    new-window -d -t bench -n peer "exec $work/minimal_field"
# The control-mode client must not resize the windows.
tm set -g window-size manual
waited=0
until tm capture-pane -p -t bench:program | grep -qF "Weiter mit  Return!"; do
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || { echo "the program did not start in tmux" >&2; exit 1; }
    sleep 0.1
done
tm send-keys -t bench:program Enter
until tm capture-pane -p -t bench:program | grep -qF "Für welche Orgel?" &&
    tm capture-pane -p -t bench:peer | grep -qF "Für welche Orgel?"; do sleep 0.1; done
sleep 0.3

# Bytes: one character at a time, each read back through pipe-pane.
: >"$work/bytes-per-key"
for ((i = 0; i < 10; i++)); do
    : >"$work/piped"
    tm pipe-pane -o -t bench:program "cat >> $work/piped"
    sleep 0.2
    tm send-keys -t bench:program -l "m"
    until [ "$(tm capture-pane -p -t bench:program | sed -n 4p | tr -cd m | wc -c)" -gt "$i" ]; do sleep 0.02; done
    sleep 0.2
    tm pipe-pane -t bench:program
    sleep 0.1
    wc -c <"$work/piped" >>"$work/bytes-per-key"
done
tm send-keys -t bench:program BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
sleep 0.3

# Key to screen, through one control-mode client: a key is sent, and the
# clock stops when the pane's output with its character reaches the client.
# The same for the echo pane gives the floor.
coproc CTL { exec tmux -L "$socket" -f /dev/null -C attach -t bench 2>/dev/null; }
ctl_pid=$CTL_PID
ctl_out=${CTL[0]}
exec {ctl_in}>&"${CTL[1]}"
exec {CTL[1]}>&-
pane_program=$(tm display -p -t bench:program '#{pane_id}')
pane_floor=$(tm display -p -t bench:floor '#{pane_id}')
pane_peer=$(tm display -p -t bench:peer '#{pane_id}')

# key_output PANE PATTERN KEY-ARGS...: microseconds until %output of PANE
# matches PATTERN. Other lines (the output of a Backspace, replies to
# commands) are passed over; reads wait for whole lines, so none is cut in
# two.
key_output() {
    local pane=$1 pattern=$2 line start end
    shift 2
    start=${EPOCHREALTIME/./}
    echo "send-keys -t $pane $*" >&"$ctl_in"
    while IFS= read -r -t 5 -u "$ctl_out" line; do
        # shellcheck disable=SC2053
        if [[ $line == "%output $pane "$pattern ]]; then
            end=${EPOCHREALTIME/./}
            echo $((end - start))
            return
        fi
    done
    echo "no output of $pane within 5 s" >&2
    exit 1
}
# key_time PANE KEY-ARGS...: until the pane's output shows "x".
key_time() {
    local pane=$1
    shift
    key_output "$pane" "*x*" "$@"
}

: >"$work/latency-program"
: >"$work/latency-floor"
# The same pause before every key, and the two panes taking turns at going
# first, so that neither is favoured by a machine just woken up.
for ((i = 0; i < samples; i++)); do
    if ((i % 2 == 0)); then
        sleep 0.03
        key_time "$pane_floor" -l x >>"$work/latency-floor"
        sleep 0.03
        key_time "$pane_program" -l x >>"$work/latency-program"
    else
        sleep 0.03
        key_time "$pane_program" -l x >>"$work/latency-program"
        sleep 0.03
        key_time "$pane_floor" -l x >>"$work/latency-floor"
    fi
    echo "send-keys -t $pane_program BSpace" >&"$ctl_in"
done

# CPU per typed key: the program and the peer take turns at a typed x and a
# Backspace, each key sent once the one before has shown; in rounds, so
# that a round disturbed by the machine's other work can be told apart.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
pid_program=$(tm display -p -t bench:program '#{pane_pid}')
pid_peer=$(tm display -p -t bench:peer '#{pane_pid}')
rounds=${CPU_ROUNDS:-9}
pairs_per_round=$(((cpu_keys + 2 * rounds - 1) / (2 * rounds)))
: >"$work/cpu-rounds"
sleep 0.3
for ((r = 0; r < rounds; r++)); do
    cpu_program0=$(cpu_ns "$pid_program")
    cpu_peer0=$(cpu_ns "$pid_peer")
    for ((i = 0; i < pairs_per_round; i++)); do
        key_time "$pane_program" -l x >/dev/null
        key_time "$pane_peer" -l x >/dev/null
        key_output "$pane_program" "*" BSpace >/dev/null
        key_output "$pane_peer" "*" BSpace >/dev/null
    done
    cpu_program1=$(cpu_ns "$pid_program")
    cpu_peer1=$(cpu_ns "$pid_peer")
    # Nanoseconds per key of each, and their ratio.
    awk -v p=$((cpu_program1 - cpu_program0)) -v m=$((cpu_peer1 - cpu_peer0)) -v k=$((2 * pairs_per_round)) \
        'BEGIN { printf "%.1f %.1f %.4f\n", p / k, m / k, p / m }' >>"$work/cpu-rounds"
done

# End of input ends the control client.
exec {ctl_in}>&-
ctl_in=
wait "$ctl_pid" 2>/dev/null || true
ctl_pid=
[ "$(tm display -p -t bench:program '#{window_width}x#{window_height}')" = 80x25 ] || echo "warning: the window was resized" >&2

# CPU while the field waits.
pid=$(tm display -p -t bench:program '#{pane_pid}')
sleep 0.5
t0=$(date +%s%N)
ns0=$(cpu_ns "$pid")
sleep "$idle_seconds"
t1=$(date +%s%N)
ns1=$(cpu_ns "$pid")

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
quantile() { sort -n | awk -v q="$1" '{ v[NR] = $1 } END { i = int(NR * q); if (i < 1) i = 1; print v[i] }'; }
bytes_median=$(median <"$work/bytes-per-key")
bytes_max=$(sort -n "$work/bytes-per-key" | tail -1)
lp=$(median <"$work/latency-program")
lf=$(median <"$work/latency-floor")
lp90=$(quantile 0.9 <"$work/latency-program")
lf90=$(quantile 0.9 <"$work/latency-floor")

awk -v term="$term" -v n="$samples" -v bm="$bytes_median" -v bx="$bytes_max" \
    -v lp="$lp" -v lf="$lf" -v lp90="$lp90" -v lf90="$lf90" \
    -v ns=$((ns1 - ns0)) -v wall=$((t1 - t0)) -v idle="$idle_seconds" \
    -v ck=$((2 * pairs_per_round)) -v rounds="$rounds" \
    -v cp="$(awk '{ print $1 }' "$work/cpu-rounds" | median)" -v cm="$(awk '{ print $2 }' "$work/cpu-rounds" | median)" \
    -v cr="$(awk '{ print $3 }' "$work/cpu-rounds" | median)" \
    -v crlo="$(awk '{ print $3 }' "$work/cpu-rounds" | sort -n | head -1)" \
    -v crhi="$(awk '{ print $3 }' "$work/cpu-rounds" | sort -n | tail -1)" 'BEGIN {
    printf "header field benchmark (TERM=%s, 80 x 25, %d keys)\n\n", term, n
    printf "%-40s %10s %10s   %s\n", "", "scalelist", "floor", "goal"
    printf "%-40s %10d %10s   %s\n", "bytes per typed character (median)", bm, "-", "<= 23"
    printf "%-40s %10d %10s\n", "  the most of 10 characters", bx, "-"
    printf "%-40s %10.3f %10.3f   %s\n", "key to screen, median (ms)", lp / 1000, lf / 1000, "<= floor + 0.5"
    printf "%-40s %10.3f %10.3f\n", "key to screen, 90th percentile (ms)", lp90 / 1000, lf90 / 1000
    printf "%-40s %10.3f %10s\n", "  added to the floor (ms)", (lp - lf) / 1000, "-"
    printf "\n%-40s %10s %10s\n", "", "scalelist", "peer"
    printf "%-40s %10.1f %10.1f   %s\n", "CPU per typed key, median (us)", cp / 1000, cm / 1000, "-"
    printf "%-40s %10.3f %10s   %s\n", "  ratio to the peer, median of rounds", cr, "-", "<= 1.1"
    printf "%-40s %10s %10s\n", "  ratio, lowest and highest round", sprintf("%.3f", crlo), sprintf("%.3f", crhi)
    printf "%-40s %10d %10s\n", "  rounds of keys each", rounds, ck
    printf "\n"
    printf "%-40s %10.4f %10s   %s\n", "CPU while the field waits (% of a core)", ns / wall * 100, "-", "<= 0.05 %"
    printf "%-40s %10d %10s\n", "  over (s)", idle, "-"
}'

# The start and the typed key in instructions (callgrind, deterministic),
# beside the same peers, with their goals.
echo
if command -v valgrind >/dev/null; then
    KEYS=${INSTRUCTION_KEYS:-100} bash "$here/field_instructions.sh" "$program"
else
    echo "instructions: needs valgrind (apt-get install valgrind)"
fi

#!/usr/bin/env bash
# Start time, idle CPU, peak and private dirty memory of the program on its
# title screen,
# beside the same figures of a minimal ncurses program measured in the same
# run. Not a test: it prints figures and the goals beside them.
#
# usage: bench/title_bench.sh [path/to/scalelist-pcl]   (RUNS=21 IDLE_SECONDS=10 INSTRUCTION_KEYS=100)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/scalelist-pcl}")
runs=${RUNS:-21}
idle_seconds=${IDLE_SECONDS:-10}
export LC_ALL=C.UTF-8
unset TMUX

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-bench.XXXXXX")
export TMUX_TMPDIR=$work
socket=scalelist-bench-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for term in tmux-256color screen-256color screen; do
    infocmp "$term" >/dev/null 2>&1 && break
done

cc=$(command -v cc || command -v gcc || true)
[ -n "$cc" ] || cc="c++ -x c"
$cc -O2 -o "$work/minimal" "$here/minimal_ncurses.c" -lncursesw
$cc -O2 -o "$work/pty_probe" "$here/pty_probe.c" -lutil

# Pages of a freshly written binary still dirty in the page cache count as
# the process's private dirty memory until they reach the disk.
sync "$program" "$work/minimal"

mkdir -p "$work/home" "$work/TEMP"
run_env=(env "HOME=$work/home" "SCALELIST_TEMP=$work/TEMP" "SCALELIST_PRINTER=$work/printer")

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { awk -v k="$1" '$1 == k { print $2 }'; }

# Start times, the two programs taking turns so that both see the same machine.
: >"$work/start-minimal"
: >"$work/start-program"
for ((i = 0; i < runs; i++)); do
    "$work/pty_probe" "$term" "$work/minimal" | field start_ms >>"$work/start-minimal"
    "${run_env[@]}" "$work/pty_probe" "$term" "$program" | field start_ms >>"$work/start-program"
done
start_minimal=$(median <"$work/start-minimal")
start_program=$(median <"$work/start-program")

# Bytes to the terminal: the first screen, a key that changes nothing, the
# next page and one letter typed there.
"${run_env[@]}" "$work/pty_probe" -k "$term" "$program" >"$work/bytes"
"$work/pty_probe" "$term" "$work/minimal" >"$work/bytes-minimal"

# Idle CPU and peak memory while both wait in tmux at 80 x 25.
tm start-server \; set -g status off \; set -g default-terminal "$term" \; \
    new-session -d -s program -x 80 -y 25 "exec ${run_env[*]} $program" \; \
    new-session -d -s minimal -x 80 -y 25 "exec $work/minimal"
waited=0
until tm capture-pane -p -t program | grep -qF "Weiter mit  Return!" &&
    tm capture-pane -p -t minimal | grep -qF "░"; do
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || { echo "the programs did not start in tmux" >&2; exit 1; }
    sleep 0.1
done
sleep 0.5
pid_program=$(tm display -p -t program '#{pane_pid}')
pid_minimal=$(tm display -p -t minimal '#{pane_pid}')

ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
cpu_ns() { if [ -r "/proc/$1/schedstat" ]; then awk '{ print $1 }' "/proc/$1/schedstat"; else echo 0; fi; }
hwm_kb() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$1/status"; }
# The pages the process alone holds: what every further running copy costs.
dirty_kb() { awk '$1 == "Private_Dirty:" { print $2 }' "/proc/$1/smaps_rollup"; }

t0=$(date +%s%N)
ticks_p0=$(ticks "$pid_program") ticks_m0=$(ticks "$pid_minimal")
ns_p0=$(cpu_ns "$pid_program") ns_m0=$(cpu_ns "$pid_minimal")
sleep "$idle_seconds"
t1=$(date +%s%N)
ticks_p1=$(ticks "$pid_program") ticks_m1=$(ticks "$pid_minimal")
ns_p1=$(cpu_ns "$pid_program") ns_m1=$(cpu_ns "$pid_minimal")
hwm_program=$(hwm_kb "$pid_program")
hwm_minimal=$(hwm_kb "$pid_minimal")
dirty_program=$(dirty_kb "$pid_program")
dirty_minimal=$(dirty_kb "$pid_minimal")
hz=$(getconf CLK_TCK)

awk -v sm="$start_minimal" -v sp="$start_program" -v runs="$runs" \
    -v tp=$((ticks_p1 - ticks_p0)) -v tmin=$((ticks_m1 - ticks_m0)) \
    -v np=$((ns_p1 - ns_p0)) -v nm=$((ns_m1 - ns_m0)) -v wall=$((t1 - t0)) -v hz="$hz" \
    -v hp="$hwm_program" -v hm="$hwm_minimal" -v dp="$dirty_program" -v dm="$dirty_minimal" -v term="$term" \
    -v fb="$(field first_bytes <"$work/bytes")" -v fbm="$(field first_bytes <"$work/bytes-minimal")" \
    -v ib="$(field idle_key_bytes <"$work/bytes")" -v nb="$(field next_bytes <"$work/bytes")" \
    -v yb="$(field typed_bytes <"$work/bytes")" 'BEGIN {
    printf "title screen benchmark (TERM=%s, 80 x 25, median of %d starts)\n\n", term, runs
    printf "%-34s %12s %12s %8s   %s\n", "", "minimal", "scalelist", "ratio", "goal"
    printf "%-34s %12.2f %12.2f %8.2f   %s\n", "start to complete screen (ms)", sm, sp, sp / sm, "ratio <= 1.1"
    cpu_p = np > 0 ? np / wall * 100 : tp / hz * 1e9 / wall * 100
    cpu_m = nm > 0 ? nm / wall * 100 : tmin / hz * 1e9 / wall * 100
    printf "%-34s %12.4f %12.4f %8s   %s\n", "CPU while waiting (% of a core)", cpu_m, cpu_p, "-", "<= 0.05 %"
    printf "%-34s %12d %12d %8s\n", "  of it utime+stime (ticks)", tmin, tp, "-"
    printf "%-34s %12.2f %12.2f %8.2f   %s\n", "peak memory VmHWM (MiB)", hm / 1024, hp / 1024, hp / hm, "< 4 MB"
    printf "%-34s %12d %12d %8.2f   %s\n", "private dirty memory (KiB)", dm, dp, dp / dm, "ratio <= 1.5"
    printf "%-34s %12d %12d %8.2f\n", "bytes of the first screen", fbm, fb, fb / fbm
    printf "%-34s %12s %12d %8s   %s\n", "bytes after a key that does nothing", "-", ib, "-", "0"
    printf "%-34s %12s %12d\n", "bytes of the page after Return", "-", nb
    printf "%-34s %12s %12d %8s   %s\n", "bytes after a letter typed there", "-", yb, "-", "<= 23 (in a field)"
}'

# The start and the typed key in instructions (callgrind, deterministic),
# beside the same peers, with their goals.
echo
if command -v valgrind >/dev/null; then
    KEYS=${INSTRUCTION_KEYS:-100} bash "$here/field_instructions.sh" "$program"
else
    echo "instructions: needs valgrind (apt-get install valgrind)"
fi

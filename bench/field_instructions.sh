#!/usr/bin/env bash
# Instructions, counted by callgrind (deterministic, unlike the CPU times of
# title_bench.sh and field_bench.sh), beside minimal ncurses peers:
# - the start: from exec to the complete title screen and an F10 that ends
#   it, beside bench/minimal_ncurses.c drawing its screen and ending at a key;
# - a typed key in a header field, beside the minimal text field
#   (bench/minimal_field.c): a run with KEYS typed keys less a run without
#   any, divided by KEYS.
# Program and peers run under the same TERM, and the figures say which: the
# peer is a floor only where it costs less than the program, and under
# some TERMs (xterm-256color) ncurses makes the minimal field dearer than
# the program's own screen updates, so each TERM's line says whether its
# peer is a floor there. Not a test: it prints figures and the goals
# beside them.
#
# usage: bench/field_instructions.sh [path/to/scalelist-pcl]
#        (KEYS=200 TERMS="tmux-256color xterm-256color")
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/scalelist-pcl}")
keys=${KEYS:-200}
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
export LC_ALL=C.UTF-8
unset TMUX

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-field-instructions.XXXXXX")
export TMUX_TMPDIR=$work
socket=scalelist-field-instructions-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The TERMs measured: each known one of TERMS, else the first of tmux's own.
terms=()
for term in ${TERMS:-tmux-256color xterm-256color}; do
    infocmp "$term" >/dev/null 2>&1 && terms+=("$term")
done
if [ "${#terms[@]}" -eq 0 ]; then
    for term in tmux-256color screen-256color screen; do
        infocmp "$term" >/dev/null 2>&1 && { terms+=("$term"); break; }
    done
fi
cc=$(command -v cc || command -v gcc || true)
[ -n "$cc" ] || cc="c++ -x c"
$cc -O2 -o "$work/minimal_field" "$here/minimal_field.c" -lncursesw
$cc -O2 -o "$work/minimal" "$here/minimal_ncurses.c" -lncursesw
mkdir -p "$work/home" "$work/TEMP"

row4() { tm capture-pane -p -t bench | sed -n 4p; }
# wait_until COMMAND...: polls for up to a minute (callgrind is slow).
wait_until() {
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 6000 ] || { echo "timed out: $*" >&2; exit 1; }
        sleep 0.01
    done
}
screen_has() { tm capture-pane -p -t bench | grep -qF -- "$1"; }
field_has_x() { row4 | grep -qF x; }
field_lacks_x() { ! field_has_x; }
dead() { [ "$(tm display -p -t bench '#{pane_dead}')" = 1 ]; }

# run_under_callgrind OUT COMMAND: COMMAND in a fresh 80 x 25 tmux session.
run_under_callgrind() {
    tm kill-server 2>/dev/null || true
    tm start-server \; set -g status off \; set -g default-terminal "$term" \; set -g remain-on-exit on \; \
        new-session -d -s bench -x 80 -y 25 \
        "exec env HOME=$work/home SCALELIST_TEMP=$work/TEMP SCALELIST_PRINTER=$work/printer valgrind --tool=callgrind --callgrind-out-file=$1 $2"
}
total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

# start COMMAND READY: the instructions of a run that shows READY and is
# ended by F10.
start() {
    local out=$work/callgrind.start.$RANDOM
    run_under_callgrind "$out" "$1"
    wait_until screen_has "$2"
    tm send-keys -t bench F10
    wait_until dead
    total "$out"
}

# instructions NAME COMMAND N: the instructions of a run with N keys.
instructions() {
    local name=$1 command=$2 n=$3 out=$work/callgrind.$1.$3 i
    run_under_callgrind "$out" "$command"
    if [ "$name" = scalelist ]; then
        wait_until screen_has "Weiter mit  Return!"
        tm send-keys -t bench Enter
    fi
    wait_until screen_has "Für welche Orgel?"
    # Each key once the one before has shown, as a person types.
    for ((i = 0; i < n; i++)); do
        tm send-keys -t bench -l x
        wait_until field_has_x
        tm send-keys -t bench BSpace
        wait_until field_lacks_x
    done
    tm send-keys -t bench F10
    wait_until dead
    total "$out"
}

printf "instructions (callgrind, 80 x 25; %d keys: x and Backspace), program and peer under the same TERM\n\n" \
    $((2 * keys))
printf "%-16s %-36s %12s %12s %8s   %s\n" "TERM" "" "scalelist" "peer" "ratio" "goal"
for term in "${terms[@]}"; do
    s=$(start "$program" "Weiter mit  Return!")
    sm=$(start "$work/minimal" "░")
    p0=$(instructions scalelist "$program" 0)
    pn=$(instructions scalelist "$program" "$keys")
    m0=$(instructions peer "$work/minimal_field" 0)
    mn=$(instructions peer "$work/minimal_field" "$keys")
    awk -v s="$s" -v sm="$sm" -v n=$((2 * keys)) -v p=$((pn - p0)) -v m=$((mn - m0)) -v term="$term" 'BEGIN {
        floor = m <= p ? "" : "   (the peer costs more: no floor under this TERM)"
        printf "%-16s %-36s %12.0f %12.0f %8.3f   %s\n", term, "start to the title screen, and F10", s, sm, s / sm,
            "ratio <= 1.1"
        printf "%-16s %-36s %12.0f %12.0f %8.3f   %s%s\n", term, "per typed key in a header field", p / n, m / n,
            p / m, "ratio <= 1.05", floor
    }'
done

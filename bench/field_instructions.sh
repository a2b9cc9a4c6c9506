#!/usr/bin/env bash
# Instructions per typed key in a header field, beside the minimal ncurses
# text field (bench/minimal_field.c), counted by callgrind: a run with KEYS
# typed keys less a run without any, divided by KEYS. Unlike the CPU time of
# field_bench.sh it does not depend on what else the machine does.
# Not a test: it prints figures.
#
# usage: bench/field_instructions.sh [path/to/scalelist-pcl]   (KEYS=200)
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

for term in tmux-256color screen-256color screen; do
    infocmp "$term" >/dev/null 2>&1 && break
done
cc=$(command -v cc || command -v gcc || true)
[ -n "$cc" ] || cc="c++ -x c"
$cc -O2 -o "$work/minimal_field" "$here/minimal_field.c" -lncursesw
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

# instructions NAME COMMAND N: the instructions of a run with N keys.
instructions() {
    local name=$1 command=$2 n=$3 out=$work/callgrind.$1.$3 i
    tm kill-server 2>/dev/null || true
    tm start-server \; set -g status off \; set -g default-terminal "$term" \; set -g remain-on-exit on \; \
        new-session -d -s bench -x 80 -y 25 \
        "exec env HOME=$work/home SCALELIST_TEMP=$work/TEMP SCALELIST_PRINTER=$work/printer valgrind --tool=callgrind --callgrind-out-file=$out $command"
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
    awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

p0=$(instructions scalelist "$program" 0)
pn=$(instructions scalelist "$program" "$keys")
m0=$(instructions peer "$work/minimal_field" 0)
mn=$(instructions peer "$work/minimal_field" "$keys")

awk -v n=$((2 * keys)) -v p=$((pn - p0)) -v m=$((mn - m0)) -v term="$term" 'BEGIN {
    printf "header field instructions (TERM=%s, 80 x 25, %d keys: x and Backspace)\n\n", term, n
    printf "%-36s %12s %12s %8s\n", "", "scalelist", "peer", "ratio"
    printf "%-36s %12.0f %12.0f %8.2f\n", "instructions per typed key", p / n, m / n, p / m
}'

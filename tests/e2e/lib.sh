# Helpers for the end-to-end tests: the real binary in a private tmux server,
# the screen read back with its colours. Sourced by each *_test.sh, which is
# called with the deliverables' programs as arguments, in the order of the
# build's one list of them (CMakeLists.txt): scalelist-pcl and scalelist-escp
# first, whose own bytes some tests check, then any further one.

set -euo pipefail

# Without tmux these tests cannot run here: skipped (77), as a packager's
# build without the test tools expects, not failed.
if ! command -v tmux >/dev/null; then
    echo "SKIP: tmux is missing (Debian: tmux)"
    exit 77
fi

[ $# -ge 2 ] || { echo "usage: $0 scalelist-pcl scalelist-escp [further deliverables]" >&2; exit 2; }
DELIVERABLES=()
for deliverable in "$@"; do
    DELIVERABLES+=("$(realpath "$deliverable")")
done
PCL=${DELIVERABLES[0]}
ESCP=${DELIVERABLES[1]}

export LC_ALL=C.UTF-8
unset TMUX
# For sanitizer builds: what ncurses itself leaks is not the program's.
E2E_LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
export LSAN_OPTIONS=$E2E_LSAN_OPTIONS

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-e2e.XXXXXX")
# The tmux sockets too live in the test's own directory.
export TMUX_TMPDIR=$E2E_DIR
# A fresh server (and socket) for every session: a server being killed may
# still hold its socket for a moment.
E2E_SOCKET_COUNT=0
E2E_SOCKET="scalelist-e2e-$$-0"
E2E_SESSION=main
# Polling limit for every wait, in tenths of a second.
E2E_TIMEOUT=${E2E_TIMEOUT:-100}

e2e_cleanup() {
    local n
    for ((n = 0; n <= E2E_SOCKET_COUNT; n++)); do
        tmux -L "scalelist-e2e-$$-$n" kill-server 2>/dev/null || true
    done
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

tm() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

# The TERM the program sees inside tmux: the first that terminfo knows.
e2e_term() {
    local t
    for t in tmux-256color screen-256color screen; do
        if infocmp "$t" >/dev/null 2>&1; then
            echo "$t"
            return
        fi
    done
    echo screen
}
E2E_TERM=$(e2e_term)

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen (${E2E_SESSION}) ---" >&2
    tm capture-pane -p -N -t "$E2E_SESSION" >&2 2>/dev/null || echo "(no pane)" >&2
    echo "--- end of screen ---" >&2
    exit 1
}

# The environment the program runs in: its text files and printer inside the
# test's own directory, HOME too.
e2e_env() {
    mkdir -p "$E2E_DIR/home" "$E2E_DIR/TEMP"
    printf 'HOME=%q SCALELIST_TEMP=%q SCALELIST_PRINTER=%q LSAN_OPTIONS=%q' \
        "$E2E_DIR/home" "$E2E_DIR/TEMP" "$E2E_DIR/printer" "$E2E_LSAN_OPTIONS"
}

# start_session COLUMNS ROWS COMMAND: a fresh tmux server with one pane that
# runs COMMAND (through sh). The pane stays after COMMAND ends, so that its
# screen and exit status can be read.
start_session() {
    local columns=$1 rows=$2 command=$3
    tm kill-server 2>/dev/null || true
    E2E_SOCKET_COUNT=$((E2E_SOCKET_COUNT + 1))
    E2E_SOCKET="scalelist-e2e-$$-$E2E_SOCKET_COUNT"
    tm start-server \; \
        set -g status off \; \
        set -g default-terminal "$E2E_TERM" \; \
        set -g remain-on-exit on \; \
        set -g history-limit 0 \; \
        new-session -d -s "$E2E_SESSION" -x "$columns" -y "$rows" "$command"
}

# start_program BINARY [COLUMNS ROWS]: the program alone in the pane, in a
# shell that keeps its exit status (tmux does not always learn the status of
# the pane's own process).
start_program() {
    local binary=$1 columns=${2:-80} rows=${3:-25}
    start_status_session "$columns" "$rows" "echo \$\$ > $E2E_DIR/pid; exec env $(e2e_env) $binary"
}

# start_status_session COLUMNS ROWS COMMAND: COMMAND (through sh, quoted with
# single quotes inside) and its exit status kept for exit_status.
# The keeping shell ignores the terminal's signals (the program catches them
# all the same), so that it outlives a program that ends by its signal.
start_status_session() {
    rm -f "$E2E_DIR/status"
    start_session "$1" "$2" "trap \"\" INT QUIT; sh -c '$3'; echo \$? > $E2E_DIR/status"
}

# start_shell [COLUMNS ROWS]: a plain bash in the pane, for commands typed
# before and after the program.
start_shell() {
    local columns=${1:-80} rows=${2:-25}
    start_session "$columns" "$rows" "env -i PATH=$PATH TERM=$E2E_TERM LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile"
}

program_pid() { cat "$E2E_DIR/pid"; }

screen_text() { tm capture-pane -p -N -t "$E2E_SESSION"; }

# row_text ROW: the characters of one row (1-based), trailing blanks kept.
row_text() { screen_text | sed -n "${1}p"; }

pane_info() { tm display -p -t "$E2E_SESSION" "$1"; }

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_until() {
    local what=$1 tries=0
    shift
    until "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -ge "$E2E_TIMEOUT" ]; then
            fail "timed out waiting for $what"
        fi
        sleep 0.1
    done
}

screen_has() { screen_text | grep -qF -- "$1"; }
screen_lacks() { ! screen_text | grep -qF -- "$1"; }

wait_for_text() { wait_until "\"$1\" on the screen" screen_has "$1"; }
wait_for_no_text() { wait_until "\"$1\" to leave the screen" screen_lacks "$1"; }
has_status() { [ -s "$E2E_DIR/status" ]; }
wait_for_exit() { wait_until "the program to end" has_status; }

exit_status() { cat "$E2E_DIR/status"; }

keys() { tm send-keys -t "$E2E_SESSION" "$@"; }

# The title screen is complete once its last text is there.
wait_for_title() { wait_for_text "Weiter mit  Return!"; }

# type_line TEXT: the text and Return.
type_line() {
    [ -z "$1" ] || keys -l "$1"
    keys Enter
}

# to_header BINARY: started and through the title screen.
to_header() {
    start_program "$1"
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
}

# type_header ORGAN DIVISION STOP FOOTAGE: the four header fields.
type_header() {
    local text
    for text in "$@"; do
        type_line "$text"
    done
}

# --- the screen with colours ------------------------------------------------
# read_cells fills CELLS[row * 100 + column] with "char|fg|bg|blink", the
# colours as PC colour numbers (0..15, d for the terminal's default).

declare -A CELLS

# ANSI colour index to PC colour number (red and blue change places).
pc_colour() {
    local ansi=$1
    local -a low=(0 4 2 6 1 5 3 7)
    echo $(((ansi >= 8 ? 8 : 0) + low[ansi & 7]))
}

read_cells() {
    CELLS=()
    local capture row=0 line rest params text i fg=d bg=d blink=0 column
    capture=$(tm capture-pane -p -e -N -t "$E2E_SESSION")
    while IFS= read -r line; do
        row=$((row + 1))
        column=0
        rest=$line
        while [ -n "$rest" ]; do
            if [[ $rest == $'\e['* ]]; then
                rest=${rest#$'\e['}
                params=${rest%%m*}
                rest=${rest#"$params"m}
                local -a codes
                IFS=';' read -ra codes <<<"${params:-0}"
                local k=0
                while [ "$k" -lt "${#codes[@]}" ]; do
                    local code=${codes[k]:-0}
                    case $code in
                        0) fg=d bg=d blink=0 ;;
                        5) blink=1 ;;
                        25) blink=0 ;;
                        3[0-7]) fg=$(pc_colour $((code - 30))) ;;
                        9[0-7]) fg=$(pc_colour $((code - 90 + 8))) ;;
                        39) fg=d ;;
                        4[0-7]) bg=$(pc_colour $((code - 40))) ;;
                        10[0-7]) bg=$(pc_colour $((code - 100 + 8))) ;;
                        49) bg=d ;;
                        38 | 48)
                            if [ "${codes[k + 1]:-}" = 5 ] && [ "${codes[k + 2]:-256}" -lt 16 ]; then
                                if [ "$code" = 38 ]; then fg=$(pc_colour "${codes[k + 2]}"); else bg=$(pc_colour "${codes[k + 2]}"); fi
                            elif [ "$code" = 38 ]; then fg=x; else bg=x; fi
                            k=$((k + 2))
                            ;;
                    esac
                    k=$((k + 1))
                done
            else
                text=${rest%%$'\e'*}
                rest=${rest:${#text}}
                for ((i = 0; i < ${#text}; i++)); do
                    column=$((column + 1))
                    CELLS[$((row * 100 + column))]="${text:i:1}|$fg|$bg|$blink"
                done
            fi
        done
    done <<<"$capture"
}

cell() { echo "${CELLS[$(($1 * 100 + $2))]:-}"; }

# expect_cell ROW COLUMN "char|fg|bg|blink"
expect_cell() {
    local got
    got=$(cell "$1" "$2")
    [ "$got" = "$3" ] || fail "cell $1,$2 is '$got', expected '$3'"
}

# expect_cells ROW FIRST LAST "|fg|bg|blink" TEXT: TEXT from column FIRST to
# LAST, every character in the given colour.
expect_cells() {
    local row=$1 first=$2 last=$3 colour=$4 text=$5 column
    [ "${#text}" -eq $((last - first + 1)) ] || fail "expect_cells: '$text' does not fit $first..$last"
    for ((column = first; column <= last; column++)); do
        expect_cell "$row" "$column" "${text:column-first:1}$colour"
    done
}

expect_row() {
    local got
    got=$(row_text "$1")
    [ "$got" = "$2" ] || fail "row $1 is '$got', expected '$2'"
}

# repeat TEXT N
repeat() {
    local out="" i
    for ((i = 0; i < $2; i++)); do out+=$1; done
    printf '%s' "$out"
}

# answer TEXT KEY: waits for a question, then answers it.
answer() {
    wait_for_text "$1"
    keys "$2"
}

# enter_two_points [FIRST LAST]: the points C and h3 with these figures
# (155,25 and 12,5), the end of entering and the confirmation, up to the
# list on the screen.
enter_two_points() {
    wait_for_text "Erster Ton?"
    type_line C
    type_line "${1:-155,25}"
    type_line h3
    type_line "${2:-12,5}"
    type_line ""
    wait_for_text "weiter mit Return !"
    keys Enter
}

# store_two_lists STOP FIRST LAST: scalelist-pcl writes two lists of the
# Dom's HW to its text file, Prinzipal 8' from 155,5 at C to 12,07 at h3
# and STOP 8' from FIRST to LAST, and ends with status 0.
store_two_lists() {
    to_header "$PCL"
    type_header Dom HW Prinzipal 8
    enter_two_points 155,5 12,07
    answer "Liste OK?" j
    answer "Liste ausdrucken?" n
    answer "Liste für Dom in eine Datei schreiben ?" j
    answer "Noch ein Register für Dom?" j
    answer "Auch im HW?" j
    answer "Nochmal Prinzipal?" n
    wait_for_text "Name Register!"
    type_line "$1"
    type_line 8
    enter_two_points "$2" "$3"
    answer "Liste OK?" j
    answer "Noch ein Register für Dom?" n
    answer "Noch eine Mensurenliste?" n
    answer "Zurück zu DOS?" j
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "scalelist-pcl ended with $(exit_status)"
}

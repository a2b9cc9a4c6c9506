#!/usr/bin/env bash
# scalelist-book on 10, 100 and 1,000 lists: the time per list and the peak
# memory, each timed by bench/run_timer.c (fork, exec, wait4), the runs
# taking turns, the figures medians, on one CPU (CPU=N, default 0). Not a
# test: it prints the figures and the goals beside them. Beside
# bench/analyse_bench.sh, of its own so that the analysis' forms keep their
# run of 10,000 lists.
#
# usage: bench/book_bench.sh [build directory]   (RUNS=5 CPU=0)
# The build needs -DSCALELIST_BENCH=ON (stored_lists_generator), cairo and
# pango (scalelist-book) and -DCMAKE_BUILD_TYPE=Release.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
runs=${RUNS:-5}
cpu=${CPU:-0}
book=$build/scalelist-book
generator=$build/stored_lists_generator
for program in "$book" "$generator"; do
    [ -x "$program" ] || { echo "missing $program (configure with -DSCALELIST_BENCH=ON and build)" >&2; exit 1; }
done
cc=$(command -v cc || command -v gcc || true)
[ -n "$cc" ] || { echo "needs a C compiler (cc)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-book-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
$cc -O2 -o "$work/run_timer" "$here/run_timer.c"
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

counts=(10 100 1000)
for n in "${counts[@]}"; do
    mkdir -p "$work/$n"
    "$generator" "$n" "$work/$n" >"$work/$n.file"
done
for ((i = 0; i < runs; i++)); do
    for n in "${counts[@]}"; do
        "${pin[@]}" "$work/run_timer" "$book" "$work/$n/buch.pdf" "$(cat "$work/$n.file")" >>"$work/times.$n"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' "$2" | median; }
printf 'scalelist-book, pinned to CPU %s (median of %d runs)\n\n' "$cpu" "$runs"
printf '%8s %7s %10s %10s %12s %10s %9s\n' lists pages "wall ms" "CPU ms" "CPU ms/list" "RSS KiB" "PDF KiB"
for n in "${counts[@]}"; do
    c=$(column 2 "$work/times.$n")
    pages=$(command -v pdfinfo >/dev/null && pdfinfo "$work/$n/buch.pdf" | sed -n 's/^Pages: *//p' || echo -)
    printf '%8d %7s %10.1f %10.1f %12.2f %10d %9d\n' "$n" "$pages" "$(column 1 "$work/times.$n")" "$c" \
        "$(awk -v a="$c" -v n="$n" 'BEGIN { print a / n }')" "$(column 3 "$work/times.$n")" \
        $(($(stat -c %s "$work/$n/buch.pdf") / 1024))
done
c10=$(column 2 "$work/times.10")
c1000=$(column 2 "$work/times.1000")
r10=$(column 3 "$work/times.10")
r1000=$(column 3 "$work/times.1000")
echo
awk -v a="$c1000" -v b="$c10" -v ra="$r1000" -v rb="$r10" 'BEGIN {
    printf "time per list at 1,000 over that at 10: %.2f (goal: at most 1.5)\n", (a / 1000) / (b / 10)
    printf "peak RSS at 1,000 over that at 10:      %.2f (goal: at most 1.5)\n", ra / rb }'

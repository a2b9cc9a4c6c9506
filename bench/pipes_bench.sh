#!/usr/bin/env bash
# scalelist-analyse --pipes and --pipes --csv on a text file of 10,000 lists,
# into /dev/null, beside `wc -l` on the same file in the same run. Not a
# test: it prints the figures and the goals beside them.
#
# usage: bench/pipes_bench.sh [build directory]   (RUNS=21 LISTS=10000)
# The build needs -DSCALELIST_BENCH=ON (for stored_lists_generator).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
runs=${RUNS:-21}
lists=${LISTS:-10000}
analyse=$build/scalelist-analyse
generator=$build/stored_lists_generator
for program in "$analyse" "$generator"; do
    [ -x "$program" ] || { echo "missing $program (configure with -DSCALELIST_BENCH=ON and build)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-pipes-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$("$generator" "$lists" "$work")
"$analyse" --pipes --csv "$file" >"$work/out.csv"
"$analyse" --pipes "$file" >"$work/out.txt"
rows=$(($(wc -l <"$work/out.csv") - 1))

ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b - a) / 1e6 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm the page cache, then take turns so that all three see the same machine.
cat "$file" >/dev/null
: >"$work/wc" && : >"$work/csv" && : >"$work/table"
for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N); wc -l "$file" >/dev/null; t1=$(date +%s%N)
    "$analyse" --pipes --csv "$file" >/dev/null; t2=$(date +%s%N)
    "$analyse" --pipes "$file" >/dev/null; t3=$(date +%s%N)
    ms "$t0" "$t1" >>"$work/wc"
    ms "$t1" "$t2" >>"$work/csv"
    ms "$t2" "$t3" >>"$work/table"
done

awk -v lists="$lists" -v rows="$rows" -v bytes="$(wc -c <"$file")" -v runs="$runs" \
    -v csvBytes="$(wc -c <"$work/out.csv")" -v tableBytes="$(wc -c <"$work/out.txt")" \
    -v w="$(median <"$work/wc")" -v c="$(median <"$work/csv")" -v t="$(median <"$work/table")" 'BEGIN {
    printf "scalelist-analyse --pipes: %d lists, %.1f MB, %d pipes (median of %d runs)\n", lists, bytes / 1e6, rows, runs
    printf "output: CSV %.1f MB, table %.1f MB\n\n", csvBytes / 1e6, tableBytes / 1e6
    printf "%-42s %10s   %s\n", "", "ms", "goal"
    printf "%-42s %10.2f\n", "wc -l", w
    printf "%-42s %10.2f   %s\n", "scalelist-analyse --pipes --csv >/dev/null", c, ""
    printf "%-42s %10.2f   %s\n", "  ratio", c / w, "<= 5"
    printf "%-42s %10.2f   %s\n", "scalelist-analyse --pipes >/dev/null", t, ""
    printf "%-42s %10.2f   %s\n", "  ratio", t / w, "<= 5"
}'

#!/usr/bin/env bash
# scalelist-analyse on a text file of 10,000 lists, as CSV and as tables,
# and the pipe dimensions in both forms, into /dev/null, beside `wc -l` on
# the same file in the same run, and the
# reading time per MB of inputs that once read in quadratic time. Not a
# test: it prints the figures and the goals beside them.
#
# usage: bench/analyse_bench.sh [build directory]   (RUNS=21 LISTS=10000)
# The build needs -DSCALELIST_BENCH=ON (for stored_lists_generator) and
# -DCMAKE_BUILD_TYPE=Release (the figures of an unoptimised build say nothing).
# The analysis reads and formats on the CPUs it may use (the header says how
# many); under `taskset -c N` it runs on one.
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

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file=$("$generator" "$lists" "$work")
"$analyse" --csv "$file" >"$work/out.csv"
rows=$(($(wc -l <"$work/out.csv") - 1))

ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b - a) / 1e6 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Inputs that once read in quadratic time, each read beside the ordinary
# file: a title line of 1 MB (blanks between the organ and the stop, the
# date on a line of its own), a table row of 15 MB, 50 MB without a line end.
title=$(printf ' MENSURLISTE F\x9aR: Dom')
{
    printf '%s' "$title"; head -c 1000000 /dev/zero | tr '\0' ' '; printf "Prinzipal 8'  HW\r\n"
    printf '%71s03.07.00\r\n' ''
    sed -n '2,15p' "$file"
} >"$work/title.txt"
{ printf '%s  Prinzipal 8'"'"'  HW%54s03.07.00\r\n' "$title" ''; sed -n '2,4p' "$file"
  printf '\xba Gr. \xb3'; head -c 15000000 /dev/zero | tr '\0' '1'; printf '\r\n'; } >"$work/row.txt"
head -c 50000000 /dev/zero | tr '\0' 'x' >"$work/noend.txt"

# Warm the page cache, then take turns so that all see the same machine.
for f in "$file" "$work/title.txt" "$work/row.txt" "$work/noend.txt"; do cat "$f" >/dev/null; done
: >"$work/wc" && : >"$work/csv" && : >"$work/table" && : >"$work/pipescsv" && : >"$work/pipes"
for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N); wc -l "$file" >/dev/null; t1=$(date +%s%N)
    "$analyse" --csv "$file" >/dev/null; t2=$(date +%s%N)
    "$analyse" "$file" >/dev/null; t3=$(date +%s%N)
    "$analyse" --pipes --csv "$file" >/dev/null; t4=$(date +%s%N)
    "$analyse" --pipes "$file" >/dev/null; t5=$(date +%s%N)
    ms "$t0" "$t1" >>"$work/wc"
    ms "$t1" "$t2" >>"$work/csv"
    ms "$t2" "$t3" >>"$work/table"
    ms "$t3" "$t4" >>"$work/pipescsv"
    ms "$t4" "$t5" >>"$work/pipes"
done
wc_ms=$(median <"$work/wc")
csv_ms=$(median <"$work/csv")
table_ms=$(median <"$work/table")
pipescsv_ms=$(median <"$work/pipescsv")
pipes_ms=$(median <"$work/pipes")

# Reading time per MB of the inputs that once were slow (the output is a
# few lines; a file without lists reports one problem).
per_mb() {
    local f=$1 t0 t1 i
    : >"$work/one"
    for ((i = 0; i < 5; i++)); do
        t0=$(date +%s%N); "$analyse" "$f" >/dev/null 2>&1 || true; t1=$(date +%s%N)
        ms "$t0" "$t1" >>"$work/one"
    done
    awk -v m="$(median <"$work/one")" -v b="$(wc -c <"$f")" 'BEGIN { printf "%.3f", m / (b / 1e6) }'
}

awk -v cpus="$(nproc)" -v lists="$lists" -v rows="$rows" -v bytes="$(wc -c <"$file")" -v runs="$runs" \
    -v w="$wc_ms" -v c="$csv_ms" -v t="$table_ms" -v pc="$pipescsv_ms" -v p="$pipes_ms" 'BEGIN {
    printf "scalelist-analyse: %d lists, %.1f MB, %d CSV rows (median of %d runs, %d CPUs)\n\n", lists, bytes / 1e6, rows, runs, cpus
    printf "%-36s %10s %10s   %s\n", "", "ms", "x wc -l", "goal"
    printf "%-36s %10.2f %10.2f\n", "wc -l", w, 1
    printf "%-36s %10.2f %10.2f   %s\n", "scalelist-analyse --csv >/dev/null", c, c / w, "<= 5"
    printf "%-36s %10.2f %10.2f   %s\n", "scalelist-analyse (table) >/dev/null", t, t / w, "<= 5"
    printf "%-36s %10.2f %10.2f   %s\n", "scalelist-analyse --pipes --csv", pc, pc / w, "<= 5"
    printf "%-36s %10.2f %10.2f   %s\n", "scalelist-analyse --pipes", p, p / w, "<= 5"
    printf "\n%-36s %10s\n", "reading, ms per MB", "ms/MB"
    printf "%-36s %10.3f\n", "the 10,000 lists (table)", t / (bytes / 1e6)
}'
printf '%-36s %10s\n' "a title line of 1 MB" "$(per_mb "$work/title.txt")"
printf '%-36s %10s\n' "a table row of 15 MB" "$(per_mb "$work/row.txt")"
printf '%-36s %10s\n' "50 MB without a line end" "$(per_mb "$work/noend.txt")"
echo "(goal: every input in about the time per MB of the ordinary file)"

#!/usr/bin/env bash
# scalelist-analyse in every form on a text file of 10,000 lists, into
# /dev/null, beside the floors `wc -l` and `cat` of the input and of the
# output (the CSV), and beside another build of it (REF=path/to/
# scalelist-analyse) where one is given. Each run is timed by
# bench/run_timer.c (fork, exec, wait4: wall and CPU time, user + sys, and
# peak memory); the runs take turns, so that all see the same machine, and
# the figures are medians. Everything runs on one CPU (CPU=N, default 0),
# so that the ratios are those of one thread. Not a test: it prints the
# figures and the goals beside them.
#
# usage: bench/analyse_bench.sh [build directory]   (RUNS=21 LISTS=10000 CPU=0 REF=)
# The build needs -DSCALELIST_BENCH=ON (for stored_lists_generator) and
# -DCMAKE_BUILD_TYPE=Release (the figures of an unoptimised build say nothing).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
runs=${RUNS:-21}
lists=${LISTS:-10000}
cpu=${CPU:-0}
ref=${REF:-}
analyse=$build/scalelist-analyse
generator=$build/stored_lists_generator
for program in "$analyse" "$generator" ${ref:+"$ref"}; do
    [ -x "$program" ] || { echo "missing $program (configure with -DSCALELIST_BENCH=ON and build)" >&2; exit 1; }
done
cc=$(command -v cc || command -v gcc || true)
[ -n "$cc" ] || { echo "needs a C compiler (cc)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
$cc -O2 -o "$work/run_timer" "$here/run_timer.c"
file=$("$generator" "$lists" "$work")
"$analyse" --csv "$file" >"$work/out.csv"
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

# The peers, each a name and a command; the analysis' forms also with REF.
names=("wc -l" "cat input" "cat output (CSV)")
commands=("wc -l $file" "cat $file" "cat $work/out.csv")
for form in "" "--csv" "--svg $work/bild.svg" "--reference 1" "--pipes" "--pipes --csv"; do
    for build_name in new ${ref:+ref}; do
        program=$analyse
        [ "$build_name" = ref ] && program=$ref
        label=${form:-(tables)}
        names+=("${label/$work\//} [$build_name]")
        commands+=("$program $form $file")
    done
done

# What each command writes: the pipe forms of the build before wrote less
# (no Zuschnitt, fewer CSV columns), so their times are also given per MB
# of output.
for k in "${!commands[@]}"; do
    # shellcheck disable=SC2086
    ${commands[$k]} 2>/dev/null | wc -c >"$work/bytes.$k"
done
cat "$file" >/dev/null
for ((i = 0; i < runs; i++)); do
    for k in "${!commands[@]}"; do
        # shellcheck disable=SC2086
        "${pin[@]}" "$work/run_timer" ${commands[$k]} >>"$work/times.$k"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' "$2" | median; }
wc_cpu=$(column 2 "$work/times.0")
printf 'scalelist-analyse: %d lists, %.1f MB, pinned to CPU %s (median of %d runs)\n\n' "$lists" \
    "$(awk -v b="$(wc -c <"$file")" 'BEGIN { print b / 1e6 }')" "$cpu" "$runs"
printf '%-28s %9s %9s %9s %9s %9s %9s %9s\n' "" "wall ms" "CPU ms" "CPU/wc" "CPU/ref" "RSS KiB" \
    "MB out" "/MB/ref"
for k in "${!commands[@]}"; do
    w=$(column 1 "$work/times.$k")
    c=$(column 2 "$work/times.$k")
    r=$(column 3 "$work/times.$k")
    bytes=$(cat "$work/bytes.$k")
    vs_ref=-
    per_mb=-
    if [[ ${names[$k]} == *"[new]" && -n $ref ]]; then
        ref_cpu=$(column 2 "$work/times.$((k + 1))")
        vs_ref=$(awk -v a="$c" -v b="$ref_cpu" 'BEGIN { printf "%.2f", a / b }')
        per_mb=$(awk -v a="$c" -v b="$ref_cpu" -v x="$bytes" -v y="$(cat "$work/bytes.$((k + 1))")" \
            'BEGIN { printf "%.2f", (y > 0 && x > 0) ? (a / x) / (b / y) : 0 }')
    fi
    printf '%-28s %9.2f %9.2f %9.2f %9s %9d %9.1f %9s\n' "${names[$k]}" "$w" "$c" \
        "$(awk -v a="$c" -v b="$wc_cpu" 'BEGIN { print (b > 0 ? a / b : 0) }')" "$vs_ref" "$r" \
        "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$per_mb"
done
echo
echo "goals: each form's CPU time at most 1.3 times that of the build before (CPU/ref);"
echo "/MB/ref: the same per MB of output, where the forms write more than before"

# Inputs that once read in quadratic time: a title line of 1 MB (blanks
# between the organ and the stop, the date on a line of its own), a table
# row of 15 MB, 50 MB without a line end. Each should read in about the
# time per MB of the ordinary file.
title=$(printf ' MENSURLISTE F\x9aR: Dom')
{
    printf '%s' "$title"; head -c 1000000 /dev/zero | tr '\0' ' '; printf "Prinzipal 8'  HW\r\n"
    printf '%71s03.07.00\r\n' ''
    sed -n '2,15p' "$file"
} >"$work/title.txt"
{ printf '%s  Prinzipal 8'"'"'  HW%54s03.07.00\r\n' "$title" ''; sed -n '2,4p' "$file"
  printf '\xba Gr. \xb3'; head -c 15000000 /dev/zero | tr '\0' '1'; printf '\r\n'; } >"$work/row.txt"
head -c 50000000 /dev/zero | tr '\0' 'x' >"$work/noend.txt"
printf '\n%-28s %9s\n' "reading, CPU ms per MB" "ms/MB"
for f in "$file" "$work/title.txt" "$work/row.txt" "$work/noend.txt"; do
    for ((i = 0; i < 5; i++)); do "${pin[@]}" "$work/run_timer" "$analyse" "$f" 2>/dev/null >>"$work/mb.${f##*/}"; done
    printf '%-28s %9.3f\n' "${f##*/}" "$(awk -v m="$(column 2 "$work/mb.${f##*/}")" -v b="$(wc -c <"$f")" \
        'BEGIN { print m / (b / 1e6) }')"
done

#!/usr/bin/env bash
# Whether two builds of scalelist-analyse give the same bytes: standard
# output, standard error, exit status and the pictures, for the analysis'
# forms (tables, --csv, --svg, --reference, --footage, --pipes) and some
# wrong calls, on each input file given. Not a test: a check to run before
# a commit that must not change any output.
#
# usage: bench/same_output.sh OLD NEW FILE...   (OLD and NEW: scalelist-analyse)
# Prints each difference; exit status 1 if there was one.
set -uo pipefail

old=$1
new=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-same.XXXXXX")
trap 'rm -rf "$work"' EXIT
stadtkirche=$(cd "$(dirname "$0")/.." && pwd)/docs/Stadtkir.TXT
differences=0
runs=0
stdin=/dev/null  # the standard input of each call

# Runs one call with both builds and compares what they leave.
compare() {
    local label=$1
    shift
    for build in old new; do
        local program=$old
        [ $build = new ] && program=$new
        rm -rf "${work:?}/$build" && mkdir -p "$work/$build/svg"
        local args=("${@//@SVG@/$work/$build/svg/bild.svg}")
        "$program" "${args[@]}" <"$stdin" >"$work/$build/stdout" 2>"$work/$build/stderr"
        echo $? >"$work/$build/status"
        # The pictures' own names in the messages differ by the build's folder.
        sed -i "s|$work/$build/|WORK/|g" "$work/$build/stderr"
    done
    runs=$((runs + 1))
    if ! diff -r "$work/old" "$work/new" >/dev/null; then
        differences=$((differences + 1))
        echo "DIFFERENT: $label"
        diff -r "$work/old" "$work/new" | head -5
    fi
}

for file in "$@"; do
    compare "tables $file" "$file"
    compare "--csv $file" --csv "$file"
    compare "--footage 8 $file" --footage 8 "$file"
    compare "--csv --footage 4 $file" --csv --footage 4 "$file"
    compare "--footage '2 2/3' $file" --footage "2 2/3" "$file"
    compare "--reference 1 $file" --reference 1 "$file"
    compare "--csv --reference 1 $file" --csv --reference 1 "$file"
    compare "--reference 2 --footage 8 $file" --reference 2 --footage 8 "$file"
    # A reference by name, whole semitones and between two tones away.
    compare "--reference Oktave $file" --reference Stadtkirche/HW/Oktave "$stadtkirche" "$file"
    compare "--reference Quinte $file" --reference Stadtkirche/HW/Quinte "$stadtkirche" "$file"
    compare "--csv --reference Quinte $file" --csv --reference Stadtkirche/HW/Quinte "$stadtkirche" "$file"
    compare "--reference Prinzipal $file" --reference Prinzipal "$file"
    compare "--pipes $file" --pipes "$file"
    compare "--pipes --csv $file" --pipes --csv "$file"
    compare "two files $file" "$stadtkirche" "$file"
    stdin=$file compare "standard input $file" -
    # Thousands of pages are no new case.
    if [ "$(stat -c %s "$file")" -lt 20000000 ]; then
        compare "--svg $file" --svg @SVG@ "$file"
        compare "--svg --reference 1 $file" --svg @SVG@ --reference 1 "$file"
        compare "--csv --svg $file" --csv --svg @SVG@ "$file"
    fi
done
compare "missing file" /nonexistent/list.TXT
compare "missing file among others" "$stadtkirche" /nonexistent/list.TXT "$stadtkirche"
compare "bad option" --frobnicate "$stadtkirche"
compare "bad footage" --footage acht "$stadtkirche"
compare "reference out of range" --reference 99 "$stadtkirche"
compare "reference unknown" --reference Nichts "$stadtkirche"
compare "svg not .svg" --svg bild.png "$stadtkirche"
compare "directory" /tmp
compare "no file" --csv
compare "svg to standard output" --svg - "$stadtkirche"

echo "$runs calls compared, $differences different"
[ $differences -eq 0 ]

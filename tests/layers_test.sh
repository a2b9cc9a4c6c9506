#!/usr/bin/env bash
# Every file of src/ includes only its own layer and those below it, so that
# a dependency upward fails here even where the one include root lets it
# compile.
set -euo pipefail

# The check must catch what it is for: an upward include in a scratch tree.
if [ "${1:-}" = --self-test ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/entry" "$scratch/flow" "$scratch/analysis/text" "$scratch/analysis/write" \
        "$scratch/analysis/pipes"
    printf '#include "entry/header.h"\n' >"$scratch/flow/title.h"
    printf '#include "analysis/text/utf8.h"\n' >"$scratch/analysis/write/report.h"
    printf '#include "analysis/stored/footage.h"\n' >"$scratch/analysis/pipes/calculator.h"
    printf '\n' >"$scratch/analysis/text/utf8.h"
    if ! "$0" "$scratch" 2>/dev/null; then
        echo "FAIL: includes downward were refused" >&2
        exit 1
    fi
    # Each of these runs upward, or across to a side that is not below.
    for wrong in 'entry/header.h:flow/title.h' 'analysis/text/utf8.h:analysis/write/report.h' \
        'analysis/pipes/calculator.h:analysis/compare/list_analysis.h' \
        'analysis/write/report.h:analysis/pipes/calculator.h' 'analysis/stored/x.h:flow/title.h' \
        'analysis/x.h:analysis/text/utf8.h' 'plot/plot.h:analysis/write/svg.h' 'plot/plot.h:base/cp437.h' \
        'book/layout.h:analysis/text/utf8.h' 'analysis/write/svg.h:book/layout.h' \
        'analysis/run/options.h:analysis/book/book_run.h' 'analysis/book/book_run.h:flow/title.h'; do
        file=$scratch/${wrong%%:*}
        mkdir -p "$(dirname "$file")"
        printf '#include "%s"\n' "${wrong#*:}" >"$file"
        if "$0" "$scratch" 2>/dev/null; then
            echo "FAIL: ${wrong%%:*} including ${wrong#*:} passed the check" >&2
            exit 1
        fi
        rm "$file"
    done
    echo "layers: an upward include is refused"
    exit 0
fi

src=${1:-$(dirname "$0")/../src}

# system stands beside console on base; flow joins them. plot (the curve
# picture's description) stands on nothing; the analysis picture and the
# book draw from it.
declare -A below=(
    [base]="base"
    [console]="base console"
    [system]="base system"
    [entry]="base console entry"
    [listing]="base console entry listing"
    [output]="base console entry listing output"
    [flow]="base console system entry listing output flow"
    [analysis/text]="base analysis/text"
    [analysis/stored]="base console entry listing analysis/text analysis/stored"
    [analysis/compare]="base console entry listing analysis/text analysis/stored analysis/compare"
    [analysis/pipes]="base console system entry listing analysis/text analysis/stored analysis/pipes"
    [analysis/write]="base console entry listing plot analysis/text analysis/stored analysis/compare analysis/write"
    [analysis/run]="base console system entry listing plot analysis/text analysis/stored analysis/compare analysis/pipes analysis/write analysis/run"
    [analysis/book]="base console system entry listing plot book analysis/text analysis/stored analysis/compare analysis/pipes analysis/write analysis/run analysis/book"
    [plot]="plot"
    [book]="base plot book"
)

failures=0
check() {
    local file=$1 layer=$2 allowed=$3 line target
    while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%\"*}
        # An analysis folder is a layer of its own.
        if [[ $target == analysis/*/* ]]; then
            target=${target%/*}
        else
            target=${target%%/*}
        fi
        if [[ " $allowed " != *" $target "* ]]; then
            echo "$file: layer $layer may not include \"${line#*\"}" >&2
            failures=$((failures + 1))
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
}

for file in "$src"/*/*.h "$src"/*/*.cpp "$src"/*.h "$src"/analysis/*/*.h "$src"/analysis/*/*.cpp; do
    [ -e "$file" ] || continue
    rel=${file#"$src"/}
    if [[ $rel != */* ]]; then
        echo "$file: stands in no layer" >&2
        failures=$((failures + 1))
        continue
    fi
    layer=${rel%%/*}
    [[ $rel == analysis/*/* ]] && layer=${rel%/*}
    if [ -z "${below[$layer]+set}" ]; then
        echo "$file: src/$layer is no known layer" >&2
        failures=$((failures + 1))
        continue
    fi
    check "$file" "$layer" "${below[$layer]}"
done

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures include(s) against the layers" >&2
    exit 1
fi
echo "layers: every include goes to its own layer or below"

#!/usr/bin/env bash
# Every file of src/ includes only its own layer and those below it, so that
# a dependency upward fails here even where the one include root lets it
# compile.
set -euo pipefail

# The check must catch what it is for: an upward include in a scratch tree.
if [ "${1:-}" = --self-test ]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/entry" "$scratch/flow"
    printf '#include "flow/title.h"\n' >"$scratch/entry/header.h"
    printf '#include "entry/header.h"\n' >"$scratch/flow/title.h"
    if "$0" "$scratch" 2>/dev/null; then
        echo "FAIL: an include from entry/ into flow/ passed the check" >&2
        exit 1
    fi
    echo "layers: an upward include is refused"
    exit 0
fi

src=${1:-$(dirname "$0")/../src}

# system stands beside console on base; flow joins them.
declare -A below=(
    [base]="base"
    [console]="base console"
    [system]="base system"
    [entry]="base console entry"
    [listing]="base console entry listing"
    [output]="base console entry listing output"
    [flow]="base console system entry listing output flow"
    [analysis]="base console system entry listing analysis"
    [book]="base book"
)

failures=0
check() {
    local file=$1 layer=$2 allowed=$3 line target
    while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%\"*}
        target=${target%%/*}
        if [[ " $allowed " != *" $target "* ]]; then
            echo "$file: layer $layer may not include \"${line#*\"}" >&2
            failures=$((failures + 1))
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
}

for file in "$src"/*/*.h "$src"/*/*.cpp "$src"/*.h; do
    [ -e "$file" ] || continue
    rel=${file#"$src"/}
    if [[ $rel != */* ]]; then
        echo "$file: stands in no layer" >&2
        failures=$((failures + 1))
        continue
    fi
    layer=${rel%%/*}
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

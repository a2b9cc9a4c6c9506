#!/usr/bin/env bash
# Every file of src/ includes only its own layer and those below it, so that
# a dependency upward fails here even where the one include root lets it
# compile. program.h belongs to the entry layer.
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

declare -A below=(
    [console]="console"
    [entry]="console entry program.h"
    [listing]="console entry program.h listing"
    [output]="console entry program.h listing output"
    [flow]="console entry program.h listing output flow"
    [analysis]="console entry program.h listing analysis"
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
    if [[ $rel == */* ]]; then
        layer=${rel%%/*}
    else
        layer=entry
    fi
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

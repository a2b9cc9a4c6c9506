#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it for SECONDS on a copy of the
# seed corpus in WORKDIR (kept between runs, so a longer run goes on from what
# the last one found), with JOBS processes. Inputs that crash or fail a check
# are left in WORKDIR as crash-*; replay one with build-fuzz/scalelist_fuzz FILE.
#
#   tests/fuzz/run.sh [SECONDS=60] [WORKDIR=/tmp/scalelist-fuzz] [JOBS=1]
set -euo pipefail
seconds=${1:-60}
work=${2:-/tmp/scalelist-fuzz}
jobs=${3:-1}
cd "$(dirname "$0")/../.."

CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCALELIST_FUZZ=ON \
    -DSCALELIST_TESTS=OFF -DSCALELIST_WERROR=ON >/dev/null
cmake --build build-fuzz --target scalelist_fuzz
fuzzer=$PWD/build-fuzz/scalelist_fuzz
dictionary=$PWD/tests/fuzz/keys.dict

mkdir -p "$work/corpus"
cp -n tests/fuzz/corpus/* "$work/corpus/"
cd "$work"
# An input that runs 10 s has hung: the run must end when its keys are used up.
options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" -dict="$dictionary")
if ((jobs > 1)); then
    options+=(-fork="$jobs")
fi
exec "$fuzzer" "${options[@]}" corpus

#!/usr/bin/env bash
# A standard output that is one of the inputs (`1<>in.TXT`) is refused for
# every form before anything is read or written, and the input stays as it
# was; --version gives the licence lines of the two interactive programs.
# Called with the deliverables, scalelist-analyse in E2E_ANALYSE.
set -euo pipefail
analyse=${E2E_ANALYSE:?the path of scalelist-analyse}
pcl=${1:?the path of scalelist-pcl}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$here/../../docs/Stadtkir.TXT" "$scratch/in.TXT"
cp "$scratch/in.TXT" "$scratch/kept.TXT"
ln -s in.TXT "$scratch/link.TXT"
cd "$scratch"
for form in "" "--csv" "--pipes" "--pipes --csv" "--reference Prinzipal" "--svg bild.svg" "--svg -"; do
    for input in in.TXT link.TXT; do
        status=0
        # Outside $( ): bash 5.2 takes a 1<> there for standard input.
        # shellcheck disable=SC2086
        "$analyse" $form kept.TXT "$input" 1<>in.TXT 2>err.txt || status=$?
        err=$(cat err.txt)
        if [ "$form" = "--svg -" ]; then
            expected="scalelist-analyse: die Standardausgabe für \"--svg -\" ist die Eingabedatei \"$input\"; keine Datei gelesen oder geschrieben"
        else
            expected="scalelist-analyse: die Standardausgabe ist die Eingabedatei \"$input\"; keine Datei gelesen oder geschrieben"
        fi
        [ "$err" = "$expected" ] || fail "$form $input: got \"$err\", expected \"$expected\""
        [ "$status" -eq 2 ] || fail "$form $input: status $status, expected 2"
        cmp -s in.TXT kept.TXT || fail "$form $input: the input changed"
        [ ! -e bild.svg ] || fail "$form $input: a picture was written"
    done
done
# Standard input as the input and the output.
status=0
"$analyse" - <in.TXT 1<>in.TXT 2>err.txt || status=$?
err=$(cat err.txt)
[ "$err" = "scalelist-analyse: die Standardausgabe ist die Eingabedatei \"-\"; keine Datei gelesen oder geschrieben" ] ||
    fail "standard input: got \"$err\""
[ "$status" -eq 2 ] || fail "standard input: status $status"
# Another file as standard output is written.
"$analyse" in.TXT >out.txt || fail "tables into another file"
[ "$(head -1 out.txt)" = "Mensurliste aus in.TXT, Zeile 1" ] || fail "tables: $(head -1 out.txt)"

version=$("$analyse" --version)
[ "$(head -1 <<<"$version")" = "scalelist-analyse $("$pcl" --version | head -1 | cut -d' ' -f2)" ] ||
    fail "version line: $(head -1 <<<"$version")"
[ "$(tail -n +2 <<<"$version")" = "$("$pcl" --version | tail -n +2)" ] || fail "licence lines: $version"
[ "$(wc -l <<<"$version")" -eq 5 ] || fail "version: $version"
echo PASS

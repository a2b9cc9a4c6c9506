#!/usr/bin/env bash
# The command line: --help (before all else), --version, "--", anything else
# refused, output that cannot be written; no terminal, no TERM (or
# one it cannot draw on), no start.
source "$(dirname "$0")/lib.sh"

for binary in "${DELIVERABLES[@]}"; do
    name=$(basename "$binary")

    help=$("$binary" --help) || fail "$name --help failed"
    for word in "$name" F10 SCALELIST_PRINTER SCALELIST_TEMP /dev/usb/lp0 "~/TEMP" "|lp" scalelist.conf Rückgabewert; do
        grep -qF -- "$word" <<<"$help" || fail "$name --help does not mention $word"
    done
    # --help wins over whatever else is on the line.
    for line in -h "--bogus --help" "-h -h" "--version --help" "list.txt -h" "--help --"; do
        # shellcheck disable=SC2086
        [ "$("$binary" $line)" = "$help" ] || fail "$name $line is not --help"
    done

    # The version, then the copyright line of LICENSE and the licence.
    license=$(dirname "$0")/../../LICENSE
    version=$("$binary" --version) || fail "$name --version failed"
    [[ $(head -n 1 <<<"$version") =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version printed '$version'"
    expected=$(head -n 1 <<<"$version")$'\n'$(grep -m 1 '^Copyright' "$license")$'\n''Lizenz MIT: <https://opensource.org/licenses/MIT>
Dies ist freie Software: Sie dürfen sie ändern und weitergeben.
Es gibt KEINE GARANTIE, soweit gesetzlich zulässig.'
    [ "$version" = "$expected" ] || fail "$name --version printed:"$'\n'"$version"$'\n'"expected:"$'\n'"$expected"
    [ "$("$binary" --version --version)" = "$version" ] || fail "$name --version --version is not --version"
    [ "$("$binary" -- --version 2>/dev/null)" = "" ] || fail "$name took --version after --"

    # Output that cannot be written is an error, named on standard error.
    for option in --help --version; do
        set +e
        "$binary" "$option" >/dev/full 2>"$E2E_DIR/err"
        status=$?
        set -e
        [ "$status" = 1 ] || fail "$name $option >/dev/full: status $status, expected 1"
        [ "$(cat "$E2E_DIR/err")" = "$name: Ausgabe nicht geschrieben: Datenträger voll" ] ||
            fail "$name $option >/dev/full: $(cat "$E2E_DIR/err")"
    done

    # Anything else is refused, the first argument not understood named;
    # after "--" every argument is one.
    for case in "--bogus|--bogus" "-x|-x" "list.txt|list.txt" "--HELP|--HELP" "--version --bogus|--bogus" \
        "--version list.txt x|list.txt" "-- --help|--help" "-- -- |--" "-|-"; do
        wrong=${case%%|*}
        named=${case#*|}
        set +e
        # shellcheck disable=SC2086
        out=$("$binary" $wrong 2>"$E2E_DIR/err")
        status=$?
        set -e
        [ "$status" = 2 ] || fail "$name $wrong: status $status, expected 2"
        [ -z "$out" ] || fail "$name $wrong printed on standard output: $out"
        [ "$(cat "$E2E_DIR/err")" = "$name: unbekanntes Argument \"$named\" (Hilfe mit --help)" ] ||
            fail "$name $wrong: $(cat "$E2E_DIR/err")"
    done

    # "--" alone ends the options and the program starts: here without a
    # terminal.
    for line in "" --; do
        set +e
        # shellcheck disable=SC2086
        "$binary" $line </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
        status=$?
        set -e
        [ "$status" = 1 ] || fail "$name $line without a terminal: status $status, expected 1"
        [ "$(cat "$E2E_DIR/err")" = "$name: Ein- und Ausgabe müssen ein Terminal sein" ] ||
            fail "$name $line without a terminal: $(cat "$E2E_DIR/err")"
    done
done
# A terminal the program cannot draw on: a one-line message, status 1.
for term in dumb no-such-terminal; do
    start_status_session 80 25 "exec env TERM=$term $(e2e_env) $PCL 2>$E2E_DIR/err-$term"
    wait_for_exit
    [ "$(exit_status)" = 1 ] || fail "TERM=$term: status $(exit_status), expected 1"
    [ "$(wc -l <"$E2E_DIR/err-$term")" = 1 ] && grep -qF "Terminal \"$term\"" "$E2E_DIR/err-$term" ||
        fail "TERM=$term: not the one-line message: $(cat "$E2E_DIR/err-$term")"
done
# No TERM at all, or an empty one: said so, not as an unknown terminal "".
for unset in "-u TERM" "TERM="; do
    start_status_session 80 25 "exec env $unset $(e2e_env) $PCL 2>$E2E_DIR/err-unset"
    wait_for_exit
    [ "$(exit_status)" = 1 ] || fail "env $unset: status $(exit_status), expected 1"
    [ "$(cat "$E2E_DIR/err-unset")" = "scalelist-pcl: TERM ist nicht gesetzt" ] ||
        fail "env $unset: $(cat "$E2E_DIR/err-unset")"
done
echo "arguments: ok"

#!/usr/bin/env bash
# The command line: --help, --version, anything else refused; no terminal (or
# one it cannot draw on), no start.
source "$(dirname "$0")/lib.sh"

for binary in "${DELIVERABLES[@]}"; do
    name=$(basename "$binary")

    help=$("$binary" --help) || fail "$name --help failed"
    for word in "$name" F10 SCALELIST_PRINTER SCALELIST_TEMP /dev/usb/lp0 "~/TEMP" "|lp" scalelist.conf Rückgabewert; do
        grep -qF -- "$word" <<<"$help" || fail "$name --help does not mention $word"
    done
    [ "$("$binary" -h)" = "$help" ] || fail "$name -h is not --help"

    version=$("$binary" --version) || fail "$name --version failed"
    [[ $version =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version printed '$version'"

    for wrong in --bogus -x list.txt "--help --bogus" "-h -h" --HELP; do
        set +e
        # shellcheck disable=SC2086
        out=$("$binary" $wrong 2>"$E2E_DIR/err")
        status=$?
        set -e
        [ "$status" = 2 ] || fail "$name $wrong: status $status, expected 2"
        [ -z "$out" ] || fail "$name $wrong printed on standard output: $out"
        [ "$(wc -l <"$E2E_DIR/err")" = 1 ] || fail "$name $wrong: not one line on standard error: $(cat "$E2E_DIR/err")"
    done

    set +e
    "$binary" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
    status=$?
    set -e
    [ "$status" = 1 ] || fail "$name without a terminal: status $status, expected 1"
    [ "$(wc -l <"$E2E_DIR/err")" = 1 ] || fail "$name without a terminal: $(cat "$E2E_DIR/err")"
done
# A terminal the program cannot draw on: a one-line message, status 1.
for term in dumb no-such-terminal; do
    start_status_session 80 25 "exec env TERM=$term $(e2e_env) $PCL 2>$E2E_DIR/err-$term"
    wait_for_exit
    [ "$(exit_status)" = 1 ] || fail "TERM=$term: status $(exit_status), expected 1"
    [ "$(wc -l <"$E2E_DIR/err-$term")" = 1 ] && grep -qF "Terminal \"$term\"" "$E2E_DIR/err-$term" ||
        fail "TERM=$term: not the one-line message: $(cat "$E2E_DIR/err-$term")"
done
echo "arguments: ok"

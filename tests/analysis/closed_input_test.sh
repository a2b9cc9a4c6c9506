#!/usr/bin/env bash
# Standard input closed by the caller is named in German words, like every
# other reason a file cannot be read. Called with the deliverables, like the
# other end-to-end tests, and scalelist-analyse in E2E_ANALYSE.
set -euo pipefail
analyse=${E2E_ANALYSE:?the path of scalelist-analyse}
status=0
err=$("$analyse" - 2>&1 >/dev/null <&-) || status=$?
expected="scalelist-analyse: -: nicht geöffnet"
[ "$err" = "$expected" ] || { echo "FAIL: got \"$err\", expected \"$expected\"" >&2; exit 1; }
[ "$status" -eq 1 ] || { echo "FAIL: status $status, expected 1" >&2; exit 1; }
echo PASS

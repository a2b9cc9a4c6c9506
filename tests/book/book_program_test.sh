#!/usr/bin/env bash
# The installed shape of scalelist-book: the book on standard output, a
# failed write that leaves the old book whole, and scalelist-analyse still
# without cairo and pango.
#
# usage: book_program_test.sh   (E2E_BOOK, E2E_ANALYSE: the programs; E2E_LISTS: a list file)
set -euo pipefail
book=${E2E_BOOK:?}
analyse=${E2E_ANALYSE:?}
lists=${E2E_LISTS:?}
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v pdfinfo >/dev/null || { echo "SKIP: pdfinfo is missing (Debian: poppler-utils)"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-book.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/book"
cd "$scratch/book"
# The lists beside the book, so that the checkout's path does not move the
# book's lines and pages.
cp "$lists" "$scratch/Stadtkir.TXT"
lists=../Stadtkir.TXT
# Under LeakSanitizer: fontconfig keeps its font set for the life of the
# process (pango's font map holds it); our own allocations stay checked.
echo "leak:libfontconfig.so" >"$scratch/lsan.supp"
export LSAN_OPTIONS="suppressions=$scratch/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Standard output: the PDF alone, nothing else on it.
"$book" - "$lists" >out.pdf 2>err.txt || fail "book to -: status $?, $(cat err.txt)"
[ ! -s err.txt ] || fail "book to - wrote messages: $(cat err.txt)"
[ "$(head -c 5 out.pdf)" = "%PDF-" ] || fail "book to -: no PDF"
[ "$(pdfinfo out.pdf | sed -n 's/^Pages: *//p')" = 21 ] || fail "book to -: $(pdfinfo out.pdf)"

# Standard input as the list beside standard output as the book.
"$book" - - <"$lists" >in.pdf 2>err.txt || fail "book - -: status $?, $(cat err.txt)"
[ "$(pdfinfo in.pdf | sed -n 's/^Pages: *//p')" = 21 ] || fail "book - -: $(pdfinfo in.pdf)"
rm in.pdf

# Standard output that is one of the inputs is refused before anything is
# written to it.
cp "$lists" liste.txt
set +e
"$book" - liste.txt >>liste.txt 2>err.txt
status=$?
set -e
[ "$status" = 2 ] || fail "book to - appended to its input: status $status"
cmp -s liste.txt "$lists" || fail "book to - appended to its input changed it"
grep -qx 'scalelist-book: die Standardausgabe wäre die Eingabedatei "liste.txt"; keine Datei gelesen oder geschrieben' err.txt ||
    fail "book to - appended to its input: $(cat err.txt)"
rm liste.txt

# The same book into a file, and the file written again with the same bytes
# but its creation time.
"$book" buch.pdf "$lists" || fail "book to buch.pdf: status $?"
cmp -s <(pdftotext buch.pdf -) <(pdftotext out.pdf -) || fail "the book in the file is not the book on -"

# A write that fails part way leaves the old book whole and nothing beside it.
printf 'das alte Buch' >alt.pdf
set +e
# Ignored, the signal leaves the write to fail with EFBIG.
(trap "" XFSZ; ulimit -f 20; "$book" alt.pdf "$lists") 2>err.txt
status=$?
set -e
[ "$status" = 1 ] || fail "a failed write: status $status"
[ "$(cat alt.pdf)" = "das alte Buch" ] || fail "a failed write spoilt the old book"
grep -qx "scalelist-book: alt.pdf: Buch nicht geschrieben: Datei zu groß" err.txt || fail "a failed write: $(cat err.txt)"
[ "$(ls)" = "$(printf 'alt.pdf\nbuch.pdf\nerr.txt\nout.pdf')" ] || fail "left beside: $(ls)"

# A full standard output is a failure, not a book.
if [ -w /dev/full ]; then
    set +e
    "$book" - "$lists" >/dev/full 2>err.txt
    status=$?
    set -e
    [ "$status" = 1 ] || fail "book to a full disk: status $status"
    grep -qx "scalelist-book: Standardausgabe: Buch nicht geschrieben: Datenträger voll" err.txt ||
        fail "book to a full disk: $(cat err.txt)"
fi

# Only the book links cairo and pango.
if command -v ldd >/dev/null; then
    ! ldd "$analyse" | grep -qE 'cairo|pango' || fail "scalelist-analyse links cairo or pango: $(ldd "$analyse")"
    ldd "$book" | grep -q 'libcairo' || fail "scalelist-book without cairo?"
fi
echo "book program: standard output, failed writes and the links as they should be"

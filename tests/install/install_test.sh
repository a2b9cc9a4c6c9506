#!/usr/bin/env bash
# The installation: `cmake --install` into a scratch prefix and with DESTDIR
# gives the deliverables (as the build lists them in deliverables.txt: name
# and printer language), their manual pages and the documentation, nothing
# else; the pages render without a warning and agree with --help, the page of
# scalelist.conf describes every key the programs take, and the pages name
# each other; the target uninstall takes it all away again.
#
# usage: install_test.sh CMAKE BUILD_DIR [required|optional]
#   optional: without man and groff the test is skipped (status 77)
set -euo pipefail

cmake=${1:?usage: $0 cmake build-dir [required|optional]}
build=${2:?usage: $0 cmake build-dir [required|optional]}
page_tools=${3:-required}
export LC_ALL=C.UTF-8 MANWIDTH=80

scratch=$(mktemp -d "${TMPDIR:-/tmp}/scalelist-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in man groff; do
    if ! command -v "$tool" >/dev/null; then
        if [ "$page_tools" = optional ]; then
            echo "SKIP: $tool is missing (Debian: man-db groff-base)"
            exit 77
        fi
        fail "$tool is missing (Debian: man-db groff-base)"
    fi
done

# The deliverables' names and printer languages; the first one's page is the
# page of all.
names=()
languages=()
while IFS=$'\t' read -r name language; do
    names+=("$name")
    languages+=("$language")
done <"$build/deliverables.txt"
[ "${#names[@]}" -ge 2 ] || fail "$build/deliverables.txt lists ${#names[@]} deliverables"
first=${names[0]}
# The analysis' programs (scalelist-analyse, and scalelist-book where the
# build has cairo and pango), each with a page of its own.
mapfile -t analysis_programs <"$build/analysis_programs.txt"
[ "${analysis_programs[0]:-}" = scalelist-analyse ] || fail "$build/analysis_programs.txt: ${analysis_programs[*]}"

expected_files() {
    {
        printf '%s\n' \
            share/doc/scalelist/CHANGELOG.md \
            share/doc/scalelist/LICENSE \
            share/doc/scalelist/README.md \
            share/doc/scalelist/scalelist.conf \
            share/man/man5/scalelist.conf.5
        printf 'bin/%s\n' "${names[@]}" "${analysis_programs[@]}"
        printf 'share/man/man1/%s.1\n' "${names[@]}" "${analysis_programs[@]}"
    } | sort
}

# check_tree ROOT: exactly the expected files (and links) below ROOT.
check_tree() {
    local root=$1 got
    got=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
    [ "$got" = "$(expected_files)" ] || fail "installed into $root:"$'\n'"$got"$'\n'"expected:"$'\n'"$(expected_files)"
}

"$cmake" --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" ||
    fail "cmake --install --prefix: $(cat "$scratch/install.log")"
check_tree "$scratch/prefix"

DESTDIR=$scratch/dest "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" ||
    fail "cmake --install with DESTDIR: $(cat "$scratch/install.log")"
check_tree "$scratch/dest/usr"
[ "$(ls "$scratch/dest")" = usr ] || fail "DESTDIR holds more than usr: $(ls "$scratch/dest")"

prefix=$scratch/prefix
man1=$prefix/share/man/man1
for name in "${names[@]:1}"; do
    [ -L "$man1/$name.1" ] && [ "$(readlink "$man1/$name.1")" = "$first.1" ] ||
        fail "$name.1 is not a link to $first.1"
done

version=$("$prefix/bin/$first" --version | awk 'NR == 1 { print $2 }')
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "installed $first --version: $version"

for i in "${!names[@]}"; do
    name=${names[$i]}
    language=${languages[$i]}
    program=$prefix/bin/$name
    page=$man1/$name.1
    [ -x "$program" ] || fail "$program is not executable"
    [ "$("$program" --version | head -n 1)" = "$name $version" ] || fail "$name --version: $("$program" --version)"

    # Found through the manual path, rendered without a warning by man and
    # by groff with all warnings on.
    [ "$(MANPATH=$prefix/share/man man -w "$name")" = "$(realpath "$page")" ] || fail "man -w $name does not find $page"
    man --warnings -l "$page" >"$scratch/$name.txt" 2>"$scratch/$name.err" || fail "man -l $page failed"
    [ ! -s "$scratch/$name.err" ] || fail "man -l $page warns: $(cat "$scratch/$name.err")"
    groff -k -ww -man -Tutf8 -z "$page" 2>"$scratch/$name.groff" || fail "groff $page failed"
    [ ! -s "$scratch/$name.groff" ] || fail "groff -ww warns on $page: $(cat "$scratch/$name.groff")"
    text=$(cat "$scratch/$name.txt")
    grep -qF "scalelist $version" <<<"$text" || fail "$page does not carry version $version"
    grep -qF "$name" <<<"$text" || fail "$page does not name $name"

    # What --help names, the page explains: the printer language, the
    # options, the variables, the configuration files and the exit statuses.
    help=$("$program" --help)
    grep -qF -- "(Drucker mit $language)" <<<"$help" || fail "$name --help does not name the language $language"
    grep -qF -- "$name spricht $language" <<<"$(tr -s ' \n' '  ' <<<"$text")" ||
        fail "$page does not say that $name speaks $language"
    words=$(grep -oE -- '(^| )-[a-z]\b|--[a-z]+|SCALELIST_[A-Z]+|XDG_CONFIG_HOME|[~/][^ ,()]*scalelist\.conf|/dev/[a-z/0-9]+|~/[A-Z]+' <<<"$help" |
        sed 's/^ //' | sort -u)
    [ -n "$words" ] || fail "$name --help names nothing"
    while IFS= read -r word; do
        grep -qF -- "$word" <<<"$text" || fail "$name --help names $word, the manual page does not"
    done <<<"$words"
    for status in "0 normales Ende" "1 Fehler" "2 falsches Argument" "128+n nach Signal n"; do
        grep -qF -- "$status" <<<"$help" || fail "$name --help lacks the exit status '$status'"
    done
    for status in 0 1 2 '128\+n'; do
        grep -qE -- "^ {7}$status( |$)" <<<"$text" || fail "$page lacks the exit status $status"
    done
done

# The analysis' programs have their own pages, rendered without a warning too.
for name in "${analysis_programs[@]}"; do
    [ "$("$prefix/bin/$name" --version | head -n 1)" = "$name $version" ] ||
        fail "$name --version: $("$prefix/bin/$name" --version)"
done

# render PAGE NAME: found as NAME through the manual path, rendered by man
# and by groff with all warnings on without a warning; the text in
# $scratch/NAME.txt.
render() {
    local page=$1 name=$2
    [ "$(MANPATH=$prefix/share/man man -w "$name")" = "$(realpath "$page")" ] || fail "man -w $name does not find $page"
    man --warnings -l "$page" 2>"$scratch/$name.err" | sed 's/−/-/g' >"$scratch/$name.txt" || fail "man -l $page failed"
    [ ! -s "$scratch/$name.err" ] || fail "man -l $page warns: $(cat "$scratch/$name.err")"
    groff -k -ww -man -Tutf8 -z "$page" 2>"$scratch/$name.groff" || fail "groff $page failed"
    [ ! -s "$scratch/$name.groff" ] || fail "groff -ww warns on $page: $(cat "$scratch/$name.groff")"
    grep -qF "scalelist $version" "$scratch/$name.txt" || fail "$page does not carry version $version"
}
for name in "${analysis_programs[@]}"; do
    render "$man1/$name.1" "$name"
done
conf_page=$prefix/share/man/man5/scalelist.conf.5
render "$conf_page" scalelist.conf

# The SEE ALSO of every page names the configuration's page, and its SEE
# ALSO names them.
see_also() { sed -n '/^SIEHE AUCH/,$p' "$scratch/$1.txt" | tr -s ' \n' '  '; }
for name in "${names[@]}" "${analysis_programs[@]}"; do
    grep -qF "scalelist.conf(5)" <<<"$(see_also "$name")" || fail "SEE ALSO of $name does not name scalelist.conf(5)"
    grep -qF "$name(1)" <<<"$(see_also scalelist.conf)" || fail "SEE ALSO of scalelist.conf(5) does not name $name(1)"
done
grep -qF "scalelist-analyse(1)" <<<"$(see_also "$first")" || fail "SEE ALSO of $first does not name scalelist-analyse(1)"
for name in "${analysis_programs[@]:1}"; do
    grep -qF "scalelist-analyse(1)" <<<"$(see_also "$name")" || fail "SEE ALSO of $name does not name scalelist-analyse(1)"
    # What its --help names, its page explains; the copyright and licence as
    # the other programs give them.
    help=$("$prefix/bin/$name" --help)
    words=$(grep -oE -- '(^| )-[a-z]\b|--[a-z]+' <<<"$help" | sed 's/^ //' | sort -u)
    [ -n "$words" ] || fail "$name --help names nothing"
    while IFS= read -r word; do
        grep -qF -- "$word" "$scratch/$name.txt" || fail "$name --help names $word, the manual page does not"
    done <<<"$words"
    [ "$("$prefix/bin/$name" --version | sed -n 2,3p)" = "$("$prefix/bin/$first" --version | sed -n 2,3p)" ] ||
        fail "$name --version: not the copyright and licence of $first"
done

# The configuration's page describes every key the programs take (as the
# message for an unknown key lists them), each in an entry of its own; a key
# of the pipe dimensions with the range and default that --help gives.
mkdir -p "$scratch/unknown/scalelist"
echo "unknown = 1" >"$scratch/unknown/scalelist/scalelist.conf"
keys=$(XDG_CONFIG_HOME=$scratch/unknown "$prefix/bin/$first" </dev/null 2>&1 >/dev/null | sed -n 's/.*erwartet //p' |
    sed 's/ oder / /; s/(für die Pfeifenmaße://; s/[")]//g' | tr ' ' '\n' | grep -xE '[a-z]+' || true)
[ "$(wc -w <<<"$keys")" -ge 10 ] || fail "the keys of the unknown-key message: $keys"
analyse_help=$("$prefix/bin/scalelist-analyse" --help)
for key in $keys; do
    # The entry: its tag line "KEY = ..." and the paragraph under it.
    entry=$(awk -v key="$key" '$1 == key && $2 == "=" { found = 1; print; next }
        found && /^ *$/ { exit } found { print }' "$scratch/scalelist.conf.txt")
    [ -n "$entry" ] || fail "scalelist.conf(5) has no entry for the key $key"
    help_line=$(grep -E -- "^  --$key " <<<"$analyse_help" || true)
    [ -n "$help_line" ] || continue # printer, temp
    range=$(grep -oE '(über )?-?[0-9][0-9,/]* bis [0-9][0-9,/]*' <<<"$help_line")
    default=$(grep -oE '\(Vorgabe [^)]*\)' <<<"$help_line")
    entry=$(tr -s ' \n' '  ' <<<"$entry")
    grep -qF -- "$range" <<<"$entry" || fail "scalelist.conf(5), $key: not the range $range of --help: $entry"
    grep -qF -- "$default" <<<"$entry" || fail "scalelist.conf(5), $key: not the default $default of --help: $entry"
done

# The sample configuration is valid: the program gets past it to the
# terminal check.
mkdir -p "$scratch/config/scalelist"
cp "$prefix/share/doc/scalelist/scalelist.conf" "$scratch/config/scalelist/"
set +e
XDG_CONFIG_HOME=$scratch/config "$prefix/bin/$first" </dev/null >/dev/null 2>"$scratch/err"
status=$?
set -e
[ "$status" = 1 ] && grep -qF "Terminal" "$scratch/err" ||
    fail "the sample configuration: status $status, $(cat "$scratch/err")"
# The target uninstall takes away what the last install put in, under that
# install's DESTDIR, and leaves the shared directories.
uninstall() { "$cmake" --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1; }
leftover() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); }

"$cmake" --install "$build" --prefix "$scratch/again" >"$scratch/install.log" || fail "cmake --install: $(cat "$scratch/install.log")"
check_tree "$scratch/again"
touch "$scratch/again/bin/other-program"
uninstall || fail "uninstall: $(cat "$scratch/uninstall.log")"
[ "$(leftover "$scratch/again")" = bin/other-program ] ||
    fail "uninstall left:"$'\n'"$(leftover "$scratch/again")"
[ ! -e "$scratch/again/share/doc/scalelist" ] || fail "uninstall left the documentation directory"
[ -d "$scratch/again/share/man/man1" ] || fail "uninstall took the shared manual directory"
# Once more: nothing left to remove is no error.
uninstall || fail "a second uninstall: $(cat "$scratch/uninstall.log")"

# A staged install: its manifest names /usr/..., the system's own paths, so
# an uninstall without that DESTDIR is refused and removes nothing.
DESTDIR=$scratch/stage "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" ||
    fail "cmake --install with DESTDIR: $(cat "$scratch/install.log")"
if uninstall; then
    fail "uninstall without the install's DESTDIR ran: $(cat "$scratch/uninstall.log")"
fi
grep -qF "DESTDIR=\"$scratch/stage\"" "$scratch/uninstall.log" || fail "the refusal does not name the DESTDIR: $(cat "$scratch/uninstall.log")"
check_tree "$scratch/stage/usr"
DESTDIR=$scratch/stage uninstall || fail "uninstall with DESTDIR: $(cat "$scratch/uninstall.log")"
[ -z "$(leftover "$scratch/stage")" ] || fail "uninstall with DESTDIR left:"$'\n'"$(leftover "$scratch/stage")"

echo "install: ok"

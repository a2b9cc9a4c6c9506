#!/usr/bin/env bash
# The configuration file of a user (in XDG_CONFIG_HOME) sets the printer and
# the directory of the text files, under the environment; a line it does not
# understand stops the start before the terminal is touched.
source "$(dirname "$0")/lib.sh"

HOME_DIR=$E2E_DIR/home
CONFIG=$E2E_DIR/config
mkdir -p "$HOME_DIR" "$CONFIG/scalelist"

# start_gated BINARY [VARIABLE=VALUE...]: the program with the user's
# configuration, SCALELIST_PRINTER empty and SCALELIST_TEMP unset unless
# given. It starts once the pane's output is being recorded into
# $E2E_DIR/bytes, so that every byte it sends to the terminal is there.
start_gated() {
    local binary=$1 assignments=""
    shift
    for assignment in "$@"; do
        assignments+=" $(printf '%q' "$assignment")"
    done
    rm -f "$E2E_DIR/go" "$E2E_DIR/bytes"
    start_status_session 80 25 "while [ ! -e $E2E_DIR/go ]; do sleep 0.05; done; \
echo \$\$ > $E2E_DIR/pid; exec env -u SCALELIST_TEMP HOME=$HOME_DIR XDG_CONFIG_HOME=$CONFIG SCALELIST_PRINTER= \
LSAN_OPTIONS=$E2E_LSAN_OPTIONS$assignments $binary 2>$E2E_DIR/err"
    tm pipe-pane -o -t "$E2E_SESSION" "cat >$E2E_DIR/bytes"
    touch "$E2E_DIR/go"
}

# one_list OUTPUT: the list of Prinzipal 8' of the Dom's HW to the printer
# or into the file, then out of the program.
one_list() {
    wait_for_title
    keys Enter
    wait_for_text "Für welche Orgel?"
    type_header Dom HW Prinzipal 8
    enter_two_points
    answer "Liste OK?" j
    if [ "$1" = printer ]; then
        answer "Liste ausdrucken?" j
    else
        answer "Liste ausdrucken?" n
        answer "Liste für Dom in eine Datei schreiben ?" j
    fi
    answer "Noch ein Register für Dom?" n
    answer "Noch eine Mensurenliste?" n
    answer "Zurück zu DOS?" j
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status): $(cat "$E2E_DIR/err")"
}

title_line=$(printf ' MENSURLISTE F\232R: Dom  Prinzipal 8')

cat >"$CONFIG/scalelist/scalelist.conf" <<CONF
# Die Werkstatt
   printer   =  ~/drucker
temp = ~/Listen
CONF

# --- the file sets the directory of the text files --------------------------
start_gated "$PCL"
one_list file
[ -f "$HOME_DIR/Listen/Dom.TXT" ] || fail "no Dom.TXT in ~/Listen: $(ls -R "$HOME_DIR")"
[ "$(head -c ${#title_line} "$HOME_DIR/Listen/Dom.TXT")" = "$title_line" ] || fail "Dom.TXT does not start with the title"
[ ! -e "$HOME_DIR/TEMP" ] || fail "~/TEMP was made although the file names ~/Listen"
[ -s "$E2E_DIR/bytes" ] || fail "nothing of the program's screen was recorded"

# --- the file sets the printer ----------------------------------------------
: >"$HOME_DIR/drucker"
start_gated "$ESCP"
one_list printer
[ "$(head -c 2 "$HOME_DIR/drucker")" = $'\e@' ] || fail "the printer ~/drucker did not get the ESC/P set-up"

# --- the environment overrides the file -------------------------------------
rm -rf "$HOME_DIR/Listen"
start_gated "$PCL" "SCALELIST_TEMP=$E2E_DIR/Umgebung"
one_list file
[ -f "$E2E_DIR/Umgebung/Dom.TXT" ] || fail "SCALELIST_TEMP did not override the file"
[ ! -e "$HOME_DIR/Listen" ] || fail "the file's directory was used although SCALELIST_TEMP was set"

# --- a line that is not understood ------------------------------------------
cat >"$CONFIG/scalelist/scalelist.conf" <<CONF
temp = ~/Listen
drucker = /dev/usb/lp0
CONF
for binary in "${DELIVERABLES[@]}"; do
    name=$(basename "$binary")
    start_gated "$binary"
    wait_for_exit
    [ "$(exit_status)" = 1 ] || fail "$name with a bad line: status $(exit_status), expected 1"
    expected="$name: $CONFIG/scalelist/scalelist.conf, Zeile 2: unbekannter Schlüssel \"drucker\", erwartet \"printer\" oder \"temp\" (für die Pfeifenmaße: pitch temperature wind mouth cutup intonation wall seam depth chimney chimneylength allowance foot toe footpressure footwall tin tinprice leadprice build material)"
    [ "$(cat "$E2E_DIR/err")" = "$expected" ] || fail "$name with a bad line said: $(cat "$E2E_DIR/err")"
    sleep 0.2
    [ ! -s "$E2E_DIR/bytes" ] || fail "$name touched the terminal: $(od -c "$E2E_DIR/bytes" | head -5)"

    # --help and --version do not read the configuration.
    env XDG_CONFIG_HOME="$CONFIG" "$binary" --version >/dev/null || fail "$name --version failed with a bad file"
done

# --- a huge file in the place of the configuration --------------------------
# Refused at its first long line, at once, whatever its size (8 GB of NUL
# bytes, sparse): only one line is ever read into memory.
rm -f "$CONFIG/scalelist/scalelist.conf"
printf 'temp = ~/Listen\n' >"$CONFIG/scalelist/scalelist.conf"
truncate -s 8G "$CONFIG/scalelist/scalelist.conf"
for binary in "${DELIVERABLES[@]}"; do
    name=$(basename "$binary")
    start_gated "$binary"
    wait_for_exit
    [ "$(exit_status)" = 1 ] || fail "$name with a huge file: status $(exit_status), expected 1"
    expected="$name: $CONFIG/scalelist/scalelist.conf, Zeile 2: Zeile länger als 4096 Bytes"
    [ "$(cat "$E2E_DIR/err")" = "$expected" ] || fail "$name with a huge file said: $(cat "$E2E_DIR/err")"
done
rm -f "$CONFIG/scalelist/scalelist.conf"

echo "settings: ok"

#!/usr/bin/env bash
# A spooler that ends at once without reading, as lp to a queue that does
# not exist does: the printer message with the spooler's status shows after
# the first list, before the program goes on to "Noch ein Register für", and
# once the spooler works the series arrives whole, once; what the spooler
# says on its standard output or, for a job that went well, on its standard
# error never reaches the screen. Both deliverables.
source "$(dirname "$0")/lib.sh"

# print_one_list BINARY PRINTER: the list of Prinzipal 8' of the Dom's HW
# approved and sent to PRINTER.
print_one_list() {
    local binary=$1 printer=$2
    to_header "env SCALELIST_PRINTER=$(printf %q "$printer") $binary"
    type_header Dom HW Prinzipal 8
    enter_two_points
    answer "Liste OK?" j
    answer "Liste ausdrucken?" j
}

# end_of_program: no more lists, back to DOS, status 0.
end_of_program() {
    answer "Noch ein Register für Dom?" n
    answer "Noch eine Mensurenliste?" n
    answer "Zurück zu DOS?" j
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
}

for deliverable in pcl escp; do
    binary=$PCL
    [ "$deliverable" = escp ] && binary=$ESCP

    # The series as a device file gets it.
    : >"$E2E_DIR/printer"
    print_one_list "$binary" "$E2E_DIR/printer"
    end_of_program
    cp "$E2E_DIR/printer" "$E2E_DIR/series.$deliverable"

    # lp: its first start ends with status 3 without reading; later starts
    # keep their input and say what lp says.
    spool=$E2E_DIR/spool.$deliverable
    mkdir -p "$spool"
    cat >"$spool/lp" <<EOF
#!/bin/sh
n=\$(( \$(cat '$spool/starts' 2>/dev/null || echo 0) + 1 ))
echo \$n > '$spool/starts'
[ \$n -gt 1 ] || exit 3
cat > '$spool/job.part' && mv '$spool/job.part' '$spool/job.'\$n
echo "request id is nosuchqueue-\$n (1 file(s))"
echo "lp: Hinweis zum Auftrag \$n" >&2
touch '$spool/said'
EOF
    chmod +x "$spool/lp"
    print_one_list "$binary" "|$spool/lp -d nosuchqueue -o raw"

    # The message stays at least until the next start of the spooler, 2 s
    # later: a poll at a tenth of a second sees it.
    seen=
    for ((i = 0; i < E2E_TIMEOUT; i++)); do
        if screen_has "Noch ein Register für Dom?"; then
            fail "$deliverable: the question came without the printer message before it"
        fi
        if screen_has "Papier fehlt!"; then
            seen=1
            break
        fi
        sleep 0.1
    done
    [ -n "$seen" ] || fail "$deliverable: no printer message after the first list"
    reason=$(row_text 19 | sed "s/ *$//")
    [ "$reason" = "Druckauftrag: lp endete mit Status 3" ] || fail "$deliverable: reason line \"$reason\""
    read_cells
    expect_cell 19 1 "D|8|0|0"

    answer "Noch ein Register für Dom?" n
    answer "Noch eine Mensurenliste?" n
    wait_for_text "Zurück zu DOS?"
    said() { [ -e "$spool/said" ]; }
    wait_until "lp to have said its words" said
    sleep 0.3
    # The whole screen as the program drew it, nothing of lp's words in it.
    for ((row = 1; row <= 25; row++)); do
        case $row in
        8) wanted="$(printf '%27s' '')Das Programm ist beendet!" ;;
        12) wanted="$(printf '%32s' '')Zurück zu DOS?" ;;
        14) wanted="$(printf '%37s' '')(j/n)" ;;
        *) wanted= ;;
        esac
        [ "$(row_text "$row" | sed 's/ *$//')" = "$wanted" ] ||
            fail "$deliverable: row $row reads \"$(row_text "$row")\" (the spooler's words on the screen?)"
    done
    keys j
    wait_for_exit
    [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
    [ "$(cat "$spool/starts")" = 2 ] || fail "$deliverable: $(cat "$spool/starts") starts of the spooler"
    cmp -s "$spool/job.2" "$E2E_DIR/series.$deliverable" ||
        fail "$deliverable: the job does not hold the series once, byte for byte"
done

echo "spooler_script: ok"

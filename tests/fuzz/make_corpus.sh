#!/usr/bin/env bash
# Writes the seed corpus of the fuzz target from the key scripts of the flow
# tests (see program_fuzzer.cpp for the input format). Run it after changing
# the format; the files are kept in the repository.
set -euo pipefail
out="$(dirname "$0")/corpus"
mkdir -p "$out"

# Headers: deliverable, fault (indices into the fuzzer's lists), n (two
# bytes, little endian, n - 1), attempts.
pcl='\x00\x00\x00\x00\x00'
escp='\x01\x00\x00\x00\x00'
F1='\xf1' F2='\xf2' F3='\xf3' F4='\xf4' F10='\xfa'
ahead='\xe0'
header='Dom\rHW\rPrinzipal\r8\r'
points='C\r155,25\rh3\r12,5\r\r\r'
two='c\r60\rc1\r30\r'
five="${two}e1\r25\rg1\r20\rc2\r15\r"
printed="\r${header}${points}jjjjj4\r${points}jnnj"
filed="\r${header}${points}jnjjjj4\r${points}jnnj"
nowhere="\r${header}${points}jnnnnj"

seed() { printf "$2" >"$out/$1"; }

for d in pcl escp; do
    h=${!d}
    seed "$d-title-return" "$h\r"
    seed "$d-title-keys" "${h}xJ\x1b\xe2${F1}${F2}\r"
    seed "$d-title-f10" "$h$F10"
    seed "$d-f10-typed-ahead" "$h$ahead$F10$ahead\r"
    seed "$d-header-f1" "$h\rDom\rHauptwerk\rPrin$F1\rH$F1"
    seed "$d-header-f10" "$h\rDom\rH$F10"
    seed "$d-header-keys-as-text" "$h\ra$F4$F2\r"
    seed "$d-header-backspace" "$h\r\b\b\b\r"
    seed "$d-entry-two-points-f4" "$h\r$header$two\r${F1}${F4}\r"
    seed "$d-entry-f2-right-column" "$h\r$header${five}d2\r12\re2${F2}x${F2}"
    seed "$d-entry-f2-f4-ahead" "$h\r$header${five}d2\r12\r\r${F2}${ahead}${F4}${ahead}e2\r"
    seed "$d-entry-f3" "$h\r$header${two}\r${F3}Do${F4}c2\r"
    seed "$d-entry-refused-tone" "$h\r$header${two}\r${F1}\b1${F4}"
    seed "$d-entry-f10" "$h\r\r\r\r\r${two}e${F10}"
    seed "$d-nine-points" "$h\r$header\xc1\x00\x00\xc1\x0c\x01\xc1\x10\x02\xc1\x18\x03\xc1\x1c\x04\xc1\x24\x05\xc1\x2b\x06\xc1\x30\x07\xc1\x3b\x08\r\rjnnnnj"
    seed "$d-absurd-figures" "$h\r$header\xc1\x00\x0a\xc1\x3b\x05\r\r\xc1\x00\x10\xc1\x3b\x0f\r\rjnnnnj"
    seed "$d-long-organ" "$h\r\xc2\xff\x41\rHW\rP\r8\r${points}jnjnnj"
    seed "$d-hostile-organ" "$h\r\xc3\x00HW\rP\r8\r${points}jnjnnnj\xc3\x05HW\rP\r8\r${points}jnjnnj"
    seed "$d-printed-series" "$h$printed"
    seed "$d-file-series" "$h$filed"
    seed "$d-nowhere" "$h$nowhere"
    seed "$d-burst-f10-f1" "$h\ra${ahead}$(printf 'a%.0s' {1..62})${F10}b${F1}${ahead}Dom${F10}"
done

# Faults (PCL and ESC/P alternate), by their index in the fuzzer's list.
seed printer-timeout-at-10 "\x00\x01\x09\x00\x00$printed"
seed printer-paper-out-at-300-thrice "\x01\x02\x2b\x01\x02$printed"
seed printer-io-error-at-700-then-f10 "\x00\x03\xbb\x02\xff\r${header}${points}jj${F10}"
seed printer-missing-twice "\x01\x04\x00\x00\x01$printed"
seed printer-missing-f10 "\x00\x04\x00\x00\xff\r${header}${points}jj${F10}"
seed file-disk-full-at-3 "\x00\x06\x02\x00\x00$filed"
seed file-io-error-at-1 "\x01\x05\x00\x00\x00$filed"
seed file-full-then-f10 "\x00\x06\x05\x00\x00\r${header}${points}jnj${two}\r${F10}"
seed directory-blocked "\x01\x0e\x00\x00\x00$filed"
# The printer is a spooler (faults 15 to 19: how it fails).
seed spooler-cannot-start-once "\x00\x0f\x00\x00\x00$printed"
seed spooler-cannot-start-thrice "\x01\x0f\x00\x00\x02$printed"
seed spooler-ends-badly-once "\x00\x10\x00\x00\x00$printed"
seed spooler-ends-badly-twice "\x01\x10\x00\x00\x01$printed"
seed spooler-stops-reading-at-300 "\x00\x11\x2b\x01\x00$printed"
seed spooler-stops-taking-at-2000-twice "\x01\x12\xcf\x07\x01$printed"
seed spooler-stops-reading-in-the-second-list "\x00\x11\x00\x07\x00$printed"
seed spooler-cannot-start-f10 "\x01\x0f\x00\x00\xff\r${header}${points}jj${F10}"
seed spooler-ends-badly-f10 "\x00\x10\x00\x00\xff\r${header}${points}jjjjj4\r${points}jnn${F10}"
seed spooler-fails-then-f10-between-lists "\x01\x11\x2b\x01\x00\r${header}${points}jjjjj4\r${F10}"
twoPrinted="\r${header}${points}jjjjj4\r${points}jnnn\r${header}${points}jjnnj"
seed spooler-two-series-ends-badly-thrice "\x01\x10\x00\x00\x02$twoPrinted"
seed spooler-two-series-stops-reading-at-1500 "\x00\x11\xdb\x05\x01$twoPrinted"
# A short first series, so that only the jobs of the second one reach byte 800.
seed spooler-stops-reading-in-the-second-series "\x00\x11\x1f\x03\x01\r${header}C\r155,25\rH\r80\r\r\rjjnnn\r${header}${points}jjnnj"
# A spooler that ends at once without reading (fault 19), found at the end
# of each list.
seed spooler-ends-at-once "\x00\x13\x00\x00\x00$printed"
seed spooler-ends-at-once-twice-two-series "\x01\x13\x00\x00\x01$twoPrinted"
seed spooler-fails-then-f10-ahead "\x00\x10\x00\x00\x00\r${header}${points}jjjjj4\r${points}jnn${ahead}j${F10}${ahead}"

# Inputs the fuzzer found that once failed a check wrongly or that show a
# rule the checks must follow.
# The date's tab after a partly printed title: the partial copy counts.
seed printer-timeout-in-the-title "\x00\x01\x45\x00\x00$printed"
# A figure too wide for its cell: a table row goes on in the next line.
seed file-figure-too-wide "\x00\x00\x00\x00\x00\r${header}C\r155155\rh3\r12,5\r\r\rjnjnnj"
# The heading typed into the header's texts.
seed file-heading-in-the-texts "\x01\x00\x00\x00\x00\rDom\rHW\r MENSURLISTE F\x9aR: \r8\r${points}jnjjjj4\r${points}jnnj"

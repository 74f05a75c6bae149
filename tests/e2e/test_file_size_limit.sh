#!/usr/bin/env bash
# Under a file size limit (ulimit -f) a write that would pass it fails as on
# a full disk: printing stops with a printer fault, a save fails and keeps
# the old file; the program is not killed.
# Usage: test_file_size_limit.sh VELKARO
VELKARO=${1:?usage: test_file_size_limit.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# A key with a visible answer, typed after the others: once it is answered,
# they all were, and the program is still running.
expect_still_answering() {
    type_text l
    wait_for_text "L / dB : ?"
    expect_running
}

test_printing_past_the_limit_is_a_printer_fault() {
    start_velkaro --file-size-limit 1
    wait_for_main_screen
    press F6 F6 F6 F6 F6
    expect_still_answering
    [ "$(stat -c %s "$E2E_DIR/padro.prn")" -le 1024 ] || fail "padro.prn grew past the limit"
    type_text 5
    press Enter
    wait_for_row 8 "L =  5.00 dB"
    press F7
    expect_status 0
    expect_terminal_restored
}

# 5 KB to save under a limit of 4 KB: a failed save, the old file kept whole.
test_saving_past_the_limit_is_a_failed_save() {
    start_velkaro --file-size-limit 4 --setup '
        printf "1,2,10,0,0,0,0,0,0,0,\"%s\",\"\",\"\",\"\"\r\n" "$(head -c 5000 /dev/zero | tr "\0" x)" >padro.dat
        cp padro.dat before.dat'
    wait_for_main_screen
    wait_for_row 8 "L = 10.00 dB"
    press F7
    expect_still_answering
    expect_no_temporary_file
    cmp -s "$E2E_DIR/padro.dat" "$E2E_DIR/before.dat" || fail "padro.dat changed"
    end_by_signal TERM 143
}

run_tests test_printing_past_the_limit_is_a_printer_fault test_saving_past_the_limit_is_a_failed_save

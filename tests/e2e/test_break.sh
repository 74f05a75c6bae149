#!/usr/bin/env bash
# The break during number entry: Ctrl+C typed, or SIGINT sent.
# Usage: test_break.sh VELKARO
VELKARO=${1:?usage: test_break.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# Keys typed during the short pause after the notice are dropped on purpose,
# so keep offering one until the program takes it.
hit_keys_until_exit() {
    local tries=$((E2E_TIMEOUT * 4))
    while [ ! -s "$E2E_DIR/status" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || fail "no key ended the run after the break"
        type_text x
        sleep 0.25
    done
}

expect_break_notice() {
    wait_for_text "*Break*"
    wait_for_text "Hit any key to return to system"
    hit_keys_until_exit
    expect_status 0
    expect_no_file padro.dat
    expect_terminal_restored
}

test_ctrl_c_during_entry() {
    start_velkaro
    wait_for_main_screen
    type_text 1
    wait_for_text "Ro1 / ohm : ?"
    type_text 7
    press C-c
    expect_break_notice
}

test_sigint_during_entry() {
    start_velkaro
    wait_for_main_screen
    type_text l
    wait_for_text "L / dB : ?"
    kill -INT "$(velkaro_pid)"
    expect_break_notice
}

run_tests test_ctrl_c_during_entry test_sigint_during_entry

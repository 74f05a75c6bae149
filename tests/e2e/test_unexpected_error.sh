#!/usr/bin/env bash
# An error nobody planned for, thrown from inside ncurses as the first number
# entry begins: the terminal is given back whole, the error is named on
# standard error, and the status is 1.
# Usage: test_unexpected_error.sh VELKARO  (VELKARO_E2E_INJECT names the
# library preloaded to throw; without it the test is skipped)
VELKARO=${1:?usage: test_unexpected_error.sh VELKARO}
. "$(dirname "$0")/lib.sh"

test_unexpected_error_restores_terminal() {
    if [ -z "${VELKARO_E2E_INJECT:-}" ]; then
        echo "skipped: VELKARO_E2E_INJECT does not name the throwing library"
        return
    fi
    # A sanitized velkaro wants its runtime first; the preloaded library
    # comes before it and does nothing the sanitizer needs to see.
    start_velkaro --env "LD_PRELOAD=$VELKARO_E2E_INJECT" \
        --env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    wait_for_main_screen
    type_text 1
    expect_status 1
    expect_terminal_restored
    grep -qF "velkaro: internal error: the cursor could not be shown (injected)" "$E2E_DIR/stderr.txt" ||
        fail "stderr says: $(cat "$E2E_DIR/stderr.txt")"
    expect_no_file padro.dat
}

run_tests test_unexpected_error_restores_terminal

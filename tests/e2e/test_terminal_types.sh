#!/usr/bin/env bash
# On a terminal with no alternate screen the program clears the screen as it
# leaves, so the shell prompt does not write over its last screen.
# Usage: test_terminal_types.sh VELKARO
VELKARO=${1:?usage: test_terminal_types.sh VELKARO}
. "$(dirname "$0")/lib.sh"

test_no_alternate_screen_is_cleared_at_the_end() {
    local type
    for type in linux vt100; do
        infocmp "$type" >/dev/null 2>&1 || continue
        start_velkaro --term "$type"
        wait_for_main_screen
        # A, which works as F7 on any terminal: the VT100 has no F7.
        type_text A
        expect_status 0
        expect_terminal_restored
        # Nothing is left of the program's last screen, scrolled or not.
        local screen
        screen=$(e2e_screen)
        [ "$(grep -c . <<<"$screen")" = 1 ] || fail "TERM=$type: more than the shell's line is shown after the run"
    done
}

run_tests test_no_alternate_screen_is_cleared_at_the_end

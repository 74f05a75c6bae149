#!/usr/bin/env bash
# On a terminal with no alternate screen the program clears the screen as it
# leaves, so the shell prompt does not write over its last screen. Where the
# terminal's colours can be redefined, each component of the palette reaches
# it rounded to the nearest level.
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

# The background's blue, 40 of 63, is 161.9 of 255: the terminal is told 162
# (A2), not 161. The screen saver blacks the background and the key after it
# gives the blue back, which is what is watched.
test_palette_components_are_rounded() {
    start_velkaro --term xterm-256color
    wait_for_main_screen
    local output="$E2E_DIR/output.bin"
    e2e_tmux pipe-pane -O -t "$E2E_SESSION" "cat >>$(quote "$output")"
    press C-u
    e2e_wait "the black background" "grep -qaF ']4;0;rgb:00/00/00' $(quote "$output")"
    type_text x
    e2e_wait "the blue background" "grep -qaE '\]4;0;rgb:00/00/A[0-9A-F]' $(quote "$output")"
    grep -qaF ']4;0;rgb:00/00/A2' "$output" || fail "the blue sent is $(grep -aoE '\]4;0;rgb:[0-9A-F/]+' "$output" | tail -1)"
}

run_tests test_no_alternate_screen_is_cleared_at_the_end test_palette_components_are_rounded

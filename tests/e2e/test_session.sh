#!/usr/bin/env bash
# A whole session as a user has it: first start, two entries, F7.
# Usage: test_session.sh VELKARO
VELKARO=${1:?usage: test_session.sh VELKARO}
. "$(dirname "$0")/lib.sh"

session_under() {
    start_velkaro --term "$1"
    wait_for_main_screen
    wait_for_row 8 "L =  0.01 dB"

    type_text l
    wait_for_text "L / dB : ?"
    type_text 10
    press Enter
    wait_for_row 8 "L = 10.00 dB"
    wait_for_row 15 "25.97"

    type_text 1
    wait_for_text "Ro1 / ohm : ?"
    type_text 75
    press Enter
    wait_for_row 6 "Ro1 =  75.0 ohm"

    press F7
    expect_status 0
    printf '75,50,10,0,0,0,0,0,0,0,"","","",""\r\n' >"$E2E_DIR/expected.dat"
    cmp "$E2E_DIR/expected.dat" "$E2E_DIR/padro.dat" >&2 ||
        fail "padro.dat holds $(od -c "$E2E_DIR/padro.dat" | head -5)"
    expect_terminal_restored
}

test_session_tmux_terminal() {
    session_under tmux-256color
}

test_session_xterm_terminal() {
    session_under xterm-256color
}

# Keys typed in one burst all arrive, in order.
test_burst_of_keys() {
    start_velkaro
    wait_for_main_screen
    type_text l10
    press Enter
    type_text 175
    press Enter
    wait_for_row 8 "L = 10.00 dB"
    wait_for_row 6 "Ro1 =  75.0 ohm"
    press F7
    expect_status 0
}

# A window too small for the screen shows a notice, then the screen again.
test_small_window() {
    start_velkaro
    wait_for_main_screen
    resize_pane 70 24
    wait_for_text "Velkaro needs 80x30, not 70x24."
    if screen_has "Resistive attenuator design"; then
        fail "the screen is still shown in a window too small for it"
    fi
    # Typed into a screen nobody can see: dropped, or F7 below would go to
    # number entry instead of ending the run.
    type_text l
    resize_pane 100 40
    wait_for_main_screen
    resize_pane 80 30
    wait_for_main_screen
    wait_for_row 8 "L =  0.01 dB"
    press F7
    expect_status 0
    expect_terminal_restored
}

title_gone() {
    ! screen_has "Resistive attenuator design"
}

# Ctrl+U blanks the screen until a key goes down.
test_screen_saver() {
    start_velkaro
    wait_for_main_screen
    press C-u
    e2e_wait "the screen to go blank" title_gone
    type_text x
    wait_for_main_screen
    press F7
    expect_status 0
}

# A typed character is taken in code page 437: the section sign is code 21,
# the same as Ctrl+U.
test_typed_unicode_character() {
    start_velkaro
    wait_for_main_screen
    type_text "§"
    e2e_wait "the screen to go blank" title_gone
    type_text x
    wait_for_main_screen
    press F7
    expect_status 0
}

run_tests test_screen_saver test_typed_unicode_character test_session_tmux_terminal test_session_xterm_terminal test_burst_of_keys test_small_window

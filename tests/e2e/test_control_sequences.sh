#!/usr/bin/env bash
# A control sequence the terminal type's terminfo entry does not list is one
# key the program does not know: no level acts on it. A lone Esc keeps its
# meaning.
# Usage: test_control_sequences.sh VELKARO
VELKARO=${1:?usage: test_control_sequences.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# Home as a VT220 sends it, which xterm's entry does not list.
unlisted_home=$'\e[1~'

# The sequence did nothing: the next key is answered as if it had not come.
expect_ignored_at_synthesis_level() {
    type_text l
    wait_for_text "L / dB : ?"
    if screen_has "Ro1 / ohm"; then
        fail "the sequence opened the Ro1 entry"
    fi
    wait_for_row 6 "Ro1 =  50.0 ohm"
}

test_unlisted_sequence_at_the_synthesis_level() {
    start_velkaro --term xterm-256color
    wait_for_main_screen
    type_text "$unlisted_home"
    expect_ignored_at_synthesis_level
}

test_unlisted_sequence_inside_an_entry() {
    start_velkaro --term xterm-256color
    wait_for_main_screen
    type_text 1
    wait_for_text "Ro1 / ohm : ?"
    type_text 75
    type_text "$unlisted_home"
    type_text 0
    press Enter
    wait_for_row 6 "Ro1 = 750.0 ohm"
}

# tmux sends F7 as ESC [ 1 8 ~, which the VT100's entry does not know.
test_f7_unknown_to_the_terminal_type() {
    start_velkaro --term vt100
    wait_for_main_screen
    press F7
    expect_ignored_at_synthesis_level
}

test_lone_esc_still_wipes_the_entry() {
    start_velkaro --term xterm-256color
    wait_for_main_screen
    type_text 1
    wait_for_text "Ro1 / ohm : ?"
    type_text 75
    wait_for_text "Ro1 / ohm : ? 75"
    press Escape
    type_text 60
    press Enter
    wait_for_row 6 "Ro1 =  60.0 ohm"
}

run_tests test_unlisted_sequence_at_the_synthesis_level test_unlisted_sequence_inside_an_entry \
    test_f7_unknown_to_the_terminal_type test_lone_esc_still_wipes_the_entry

#!/usr/bin/env bash
# The rest of what a user meets: a T and a Pi analysis with their arms
# changed, the heading and the reports printed to padro.prn, and the info
# pages turned and left.
# Usage: test_analysis_reports_info.sh VELKARO
VELKARO=${1:?usage: test_analysis_reports_info.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# enter KEY PROMPT NUMBER: the key that asks, the number, Enter, and the
# prompt gone again.
enter() {
    type_text "$1"
    wait_for_text "$2"
    type_text "$3"
    press Enter
    e2e_wait "\"$2\" to go" "! screen_has $(quote "$2")"
}

printed_has() {
    grep -qF -- "$1" "$E2E_DIR/padro.prn" 2>/dev/null
}

wait_until_printed() {
    e2e_wait "\"$1\" in padro.prn" "printed_has $(quote "$1")"
}

test_t_and_pi_analysis_with_reports() {
    start_velkaro
    wait_for_main_screen
    enter l "L / dB : ?" 10
    wait_for_row 8 "L = 10.00 dB"

    press Tab
    wait_for_row 6 "Choose  T or Pi"
    type_text t
    wait_for_row 6 "for T-attenuator:"
    enter 1 "Rt1 / ohm :" 25.97
    enter 2 "Rt2 / ohm :" 25.97
    enter 3 "Rt3 / ohm :" 35.14
    wait_for_row 19 "Ri =  50.00 ohm   Ri =  50.00 ohm"
    wait_for_row 22 "Total loss =  10.00 dB"

    press F5
    wait_until_printed "Resistive attenuator design"
    press F6
    wait_until_printed "Attenuator analysis for a T-type resistor network:"
    wait_until_printed "Calculated loss:          L =  10.00 dB"

    # The Pi network of the same loss, then back to synthesis by way of the
    # circuit selection, where the left half is as it was.
    press Escape
    wait_for_row 6 "Choose  T or Pi"
    type_text p
    wait_for_row 6 "for Pi-attenuator:"
    enter 1 "Rp1 / ohm :" 96.25
    enter 2 "Rp2 / ohm :" 96.25
    enter 3 "Rp3 / ohm :" 71.15
    wait_for_text "Total loss =  10.00 dB"
    press F6
    wait_until_printed "Attenuator analysis for a Pi-type resistor network:"

    press Escape
    wait_for_row 6 "Choose  T or Pi"
    press Tab
    wait_for_row 10 "Stroke m for Lmin"
    press F6
    wait_until_printed "Attenuator synthesis for L =   10.00 dB"
    wait_until_printed "R1 =  96.25 ohm           R2 =  96.25 ohm"

    press F7
    expect_status 0
    printf '50,50,10,0,25.97,25.97,35.14,96.25,96.25,71.15,"","","",""\r\n' >"$E2E_DIR/expected.dat"
    cmp -s "$E2E_DIR/expected.dat" "$E2E_DIR/padro.dat" ||
        fail "padro.dat holds $(cat -v "$E2E_DIR/padro.dat")"
    # Every printed line ends in CR LF and none is longer than 80.
    awk 'BEGIN { RS = "\n" } { if (substr($0, length($0)) != "\r" || length($0) > 81) bad++ } END { exit bad > 0 }' \
        "$E2E_DIR/padro.prn" || fail "padro.prn has a line without CR LF or longer than 80 characters"
    expect_terminal_restored
}

test_info_pages() {
    start_velkaro
    wait_for_main_screen
    press F1
    wait_for_row 2 "****   Velkaro  1.02   ****"
    if row_has 30 "< F1 > : info"; then
        fail "the key legend is still shown on the info pages"
    fi
    press NPage
    wait_for_row 3 "Use tab or right/left arrows"
    type_text Q
    wait_for_text "A note to the user"
    press Space
    wait_for_row 2 "****   Velkaro  1.02   ****"
    # Lower-case look-alikes do nothing.
    type_text aq
    press NPage
    wait_for_row 3 "Use tab or right/left arrows"
    type_text A
    wait_for_main_screen
    wait_for_row 8 "L =  0.01 dB"
    press F7
    expect_status 0
    expect_terminal_restored
}

run_tests test_t_and_pi_analysis_with_reports test_info_pages

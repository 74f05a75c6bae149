#!/usr/bin/env bash
# Signals from outside: the terminal is restored and velkaro dies of the
# signal, so that its parent sees the usual status.
# Usage: test_signals.sh VELKARO
VELKARO=${1:?usage: test_signals.sh VELKARO}
. "$(dirname "$0")/lib.sh"

killed_by() {
    local signal=$1 status=$2
    start_velkaro
    wait_for_main_screen
    end_by_signal "$signal" "$status"
    expect_no_file padro.dat
}

test_sigterm() {
    killed_by TERM 143
}

test_sighup() {
    killed_by HUP 129
}

# Outside number entry there is nothing to break: SIGINT leaves.
test_sigint_on_main_screen() {
    killed_by INT 130
}

# While waiting in number entry too.
test_sigterm_during_entry() {
    start_velkaro
    wait_for_main_screen
    type_text 1
    wait_for_text "Ro1 / ohm : ?"
    end_by_signal TERM 143
}

# Every other signal whose default action ends the process, from outside.
test_other_fatal_signals() {
    local signal status
    for signal in USR1:138 USR2:140 ALRM:142 VTALRM:154 PROF:155 XCPU:152 QUIT:131; do
        status=$((${signal#*:}))
        killed_by "${signal%:*}" "$status"
    done
}

# The crash signals cannot wait for the run: a last resort puts the
# terminal's modes back and writes its reset strings, then the default action.
test_crash_signals() {
    local signal status
    for signal in SEGV:139 ABRT:134 BUS:135 FPE:136; do
        status=$((${signal#*:}))
        killed_by "${signal%:*}" "$status"
    done
}

# During number entry, with the cursor shown.
test_crash_signal_during_entry() {
    start_velkaro
    wait_for_main_screen
    type_text 1
    wait_for_text "Ro1 / ohm : ?"
    end_by_signal SEGV 139
}

run_tests test_sigterm test_sighup test_sigint_on_main_screen test_sigterm_during_entry test_other_fatal_signals \
    test_crash_signals test_crash_signal_during_entry

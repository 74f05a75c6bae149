#!/usr/bin/env bash
# A state file that is no ordinary file, or a huge one, and a save killed
# part-way: the run starts at once as it would without a file, a signal ends
# it at any moment with the terminal restored, and no temporary file stays.
# Usage: test_state_file_edges.sh VELKARO  (VELKARO_E2E_STALL_FSYNC names the
# library preloaded to stall the save; without it that test is skipped)
VELKARO=${1:?usage: test_state_file_edges.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# The main screen with every value at its start value: L = 0 shows as 0.01.
expect_start_values() {
    wait_for_main_screen
    wait_for_row 8 "L =  0.01 dB"
}

test_a_named_pipe_is_a_file_that_cannot_be_opened() {
    start_velkaro --setup 'mkfifo padro.dat'
    expect_start_values
    end_by_signal TERM 143
}

test_a_link_to_dev_zero_is_a_file_that_cannot_be_opened() {
    start_velkaro --setup 'ln -s /dev/zero padro.dat'
    expect_start_values
    end_by_signal TERM 143
}

# 4 GiB of zero bytes (sparse, so no disk is used): read no further than the
# longest line the format holds, the first item is 0 and the second past the
# end of the data.
test_a_huge_file_loads_at_once() {
    start_velkaro --setup 'truncate -s 4G padro.dat'
    expect_start_values
    end_by_signal TERM 143
}

# The signal is sent as soon as the program runs, while the load may still be
# going on.
test_a_signal_during_the_load_of_a_huge_file() {
    start_velkaro --setup 'truncate -s 4G padro.dat'
    local pid
    pid=$(velkaro_pid)
    e2e_wait "velkaro to run" "[ \"\$(cat /proc/$pid/comm 2>/dev/null)\" = velkaro ]"
    end_by_signal TERM 143
}

# The save's flush to the disk hangs, and the program is killed there: the
# new content had no name yet, so nothing is left but the old file.
test_a_save_killed_while_the_disk_is_slow_leaves_no_temporary_file() {
    if [ -z "${VELKARO_E2E_STALL_FSYNC:-}" ]; then
        echo "skipped: VELKARO_E2E_STALL_FSYNC does not name the stalling library"
        return
    fi
    start_velkaro --setup 'printf "1,2,10,0,0,0,0,0,0,0,\"\",\"\",\"\",\"\"\r\n" >padro.dat; cp padro.dat before.dat' \
        --env "LD_PRELOAD=$VELKARO_E2E_STALL_FSYNC" \
        --env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    wait_for_main_screen
    press F7
    wait_for_file fsync-reached
    kill -KILL "$(velkaro_pid)"
    expect_status 137
    expect_no_temporary_file
    cmp -s "$E2E_DIR/padro.dat" "$E2E_DIR/before.dat" || fail "padro.dat changed: $(cat "$E2E_DIR/padro.dat")"
}

run_tests test_a_named_pipe_is_a_file_that_cannot_be_opened \
    test_a_link_to_dev_zero_is_a_file_that_cannot_be_opened \
    test_a_huge_file_loads_at_once \
    test_a_signal_during_the_load_of_a_huge_file \
    test_a_save_killed_while_the_disk_is_slow_leaves_no_temporary_file

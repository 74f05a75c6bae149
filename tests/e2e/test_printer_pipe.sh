#!/usr/bin/env bash
# A printer pipe whose reader stops reading holds the printing, but a signal
# still ends the run at once, with the terminal restored.
# Usage: test_printer_pipe.sh VELKARO
VELKARO=${1:?usage: test_printer_pipe.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# The reader opens the pipe and never reads; every 50 ms it writes how many
# bytes wait in the pipe to pipe-fill, so the test sees the pipe fill up. It
# gives up after a minute.
start_idle_reader() {
    (
        cd "$E2E_DIR"
        perl -e '
            use Fcntl; use POSIX;
            open(my $pipe, "<", "printer.fifo") or die "cannot open the pipe: $!";
            my $FIONREAD = 0x541B;
            for (1 .. 1200) {
                my $waiting = pack("L", 0);
                ioctl($pipe, $FIONREAD, $waiting);
                open(my $out, ">", "pipe-fill.new") or die;
                print $out unpack("L", $waiting), "\n";
                close $out;
                rename "pipe-fill.new", "pipe-fill";
                select(undef, undef, undef, 0.05);
            }' &
        echo $! >reader.pid
    )
}

pipe_is_full() {
    local fill
    fill=$(cat "$E2E_DIR/pipe-fill" 2>/dev/null || echo 0)
    [ "$fill" -ge "$pipe_capacity" ]
}

pipe_capacity=65536

test_a_signal_ends_a_run_held_by_a_full_printer_pipe() {
    command -v perl >/dev/null || { echo "skipped: perl is not installed"; return; }
    start_velkaro --setup 'mkfifo printer.fifo' -- --printer printer.fifo
    start_idle_reader
    wait_for_main_screen
    # About 500 bytes a report: 150 reports are more than the pipe holds.
    local presses=()
    for _ in $(seq 150); do presses+=(F6); done
    press "${presses[@]}"
    e2e_wait "the printer pipe to be full" pipe_is_full
    end_by_signal TERM 143
    kill "$(cat "$E2E_DIR/reader.pid")" 2>/dev/null || true
}

run_tests test_a_signal_ends_a_run_held_by_a_full_printer_pipe

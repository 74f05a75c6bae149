#!/usr/bin/env bash
# Two hundred keys typed faster than the program can answer them end where
# the same keys typed one at a time end: the same screen, the same padro.dat.
# Usage: test_burst.sh VELKARO
VELKARO=${1:?usage: test_burst.sh VELKARO}
. "$(dirname "$0")/lib.sh"

# Every level, entries good and bad, Backspace and Esc inside an entry, and
# Esc right before other keys, where a slow reader could take the pair for
# one key. It ends at the synthesis level, where F7 saves and ends the run.
# No Ctrl+U or break: those wait for a key typed after them, or drop keys
# typed meanwhile, on purpose.
keys=(
    # synthesis: loss, terminations, a letter that is no command, Lmin
    l 1 0 Enter
    1 7 5 Enter
    2 6 0 Enter
    x m
    # a line that is not a number, then one that is
    l a b c Enter 6 Enter
    # a number beyond single precision
    2 1 e 3 9 Enter 5 0 Enter
    # Backspace and Esc inside an entry
    1 9 9 9 BSpace BSpace Escape 1 5 0 Enter
    l 2 0 . 5 Enter
    2 - 7 5 Enter
    1 0 Enter
    m
    l 1 e 4 0 Enter 3 Enter
    # the T analysis
    Tab t
    1 1 2 Enter
    2 3 3 Enter
    3 1 0 0 Enter
    3 a b c Enter 2 2 0 Enter
    1 - 5 Enter
    2 0 Enter
    Escape
    # the Pi analysis, and back
    p
    1 2 0 0 Enter
    2 3 0 0 Enter
    3 4 5 Enter
    3 - 4 0 Enter
    1 a b c Enter 1 5 0 Enter
    2 1 e 4 0 Enter 2 7 0 Enter
    Escape t Escape p Escape
    # over to synthesis and back, a letter that is no command there, the
    # T analysis once more, then synthesis again
    Tab Tab x
    t 3 6 8 Enter Escape
    Tab
    l 3 BSpace 1 2 Enter
    2 3 7 . 5 Enter
    1 1 0 0 0 Enter
    m
    l a b c Enter 2 0 Enter
    Tab p 3 1 7 Enter Escape Tab
    1 2 2 0 Enter
    2 8 0 Enter
    l 4 0 Enter
    x m
)

# The bytes the terminal sends for each key, as read back from the program.
key_bytes() {
    case $1 in
    Enter | Tab | Escape | BSpace) echo 1 ;;
    F7) echo 5 ;;
    ?) echo 1 ;;
    *) fail "key_bytes: no byte count for $1" ;;
    esac
}

total_bytes() {
    local key total=0
    for key in "$@"; do
        total=$((total + $(key_bytes "$key")))
    done
    echo "$total"
}

# What the pane shows, with colours, and where its cursor stands.
screen_state() {
    e2e_tmux capture-pane -e -p -t "$E2E_SESSION"
    e2e_tmux display-message -p -t "$E2E_SESSION" 'cursor #{cursor_x},#{cursor_y}'
}

# Bytes the program has read so far, from all descriptors: after the start,
# only keys.
bytes_read() {
    awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io"
}

# Asleep, and the screen the same twice over a moment: the keys are answered
# and the answer has reached the pane.
settled() {
    local state now
    state=$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$pid/stat")
    [ "$state" = S ] || return 1
    now=$(screen_state)
    if [ "$now" = "$last_state" ]; then
        return 0
    fi
    last_state=$now
    return 1
}

# Waits until the program has read COUNT more bytes than BEFORE and has
# finished answering them.
wait_until_answered() {
    local before=$1 count=$2
    e2e_wait "the program to read $count key bytes" "[ \$(bytes_read) -ge $((before + count)) ]"
    last_state=
    e2e_wait "the screen to settle" settled
}

start_fresh() {
    start_velkaro
    wait_for_main_screen
    pid=$(velkaro_pid)
    [ -r "/proc/$pid/io" ] || fail "cannot read /proc/$pid/io to tell when a key has been read"
}

# Ends the run with F7 and keeps the final screen and padro.dat as NAME.*.
finish_as() {
    local name=$1
    screen_state >"$results/$name.screen"
    press F7
    expect_status 0
    wait_for_file padro.dat
    cp "$E2E_DIR/padro.dat" "$results/$name.dat"
}

test_burst_ends_as_keys_one_by_one() {
    [ "${#keys[@]}" -eq 200 ] || fail "the key sequence holds ${#keys[@]} keys, not 200"
    results=$(mktemp -d "${TMPDIR:-/tmp}/velkaro-burst.XXXXXX")
    trap 'rm -rf -- "$results"; e2e_stop' EXIT
    local key before

    start_fresh
    for key in "${keys[@]}"; do
        before=$(bytes_read)
        press "$key"
        wait_until_answered "$before" "$(key_bytes "$key")"
    done
    finish_as one_by_one

    start_fresh
    before=$(bytes_read)
    press "${keys[@]}"
    wait_until_answered "$before" "$(total_bytes "${keys[@]}")"
    finish_as burst

    if ! cmp -s "$results/one_by_one.screen" "$results/burst.screen"; then
        diff "$results/one_by_one.screen" "$results/burst.screen" | sed -n '1,40p' >&2 || true
        fail "the burst ends on another screen than the keys typed one by one"
    fi
    cmp -s "$results/one_by_one.dat" "$results/burst.dat" ||
        fail "padro.dat differs: one by one $(cat -v "$results/one_by_one.dat"), burst $(cat -v "$results/burst.dat")"
    # A burst that went nowhere would pass the comparison too.
    grep -q '^220,80,' "$results/burst.dat" || fail "the keys did not reach the program: $(cat -v "$results/burst.dat")"
}

run_tests test_burst_ends_as_keys_one_by_one

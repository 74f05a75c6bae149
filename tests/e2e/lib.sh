# Shared by the end-to-end tests: each test runs velkaro in a pane of its own
# tmux server, in a fresh working directory, types at it with send-keys and
# reads the screen with capture-pane. Nothing here sleeps to synchronise:
# every wait polls for what it expects and gives up after E2E_TIMEOUT seconds.
#
# Source it from bash with the velkaro binary as VELKARO.

set -euo pipefail

: "${VELKARO:?VELKARO must name the velkaro binary}"
E2E_TIMEOUT=${E2E_TIMEOUT:-5}
E2E_POLL=0.05
E2E_SESSION=velkaro
E2E_SERIAL=0
E2E_DIR=
E2E_SOCKET=
E2E_SOCKET_PATH=
E2E_TEST=

unset TMUX TMUX_PANE

case $VELKARO in
/*) ;;
*) VELKARO=$PWD/$VELKARO ;;
esac

e2e_tmux() {
    tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

# The terminal types to test under: tmux's own, and xterm's, whose colours
# can be redefined, so that both ways of colouring get exercised.
e2e_terminal_types() {
    local type
    for type in tmux-256color xterm-256color; do
        if infocmp "$type" >/dev/null 2>&1; then
            echo "$type"
        fi
    done
}

e2e_stop() {
    if [ -n "$E2E_SOCKET" ]; then
        e2e_tmux kill-server >/dev/null 2>&1 || true
        # The server does not always take its socket with it.
        if [ -n "$E2E_SOCKET_PATH" ]; then
            rm -f -- "$E2E_SOCKET_PATH"
        fi
        E2E_SOCKET=
        E2E_SOCKET_PATH=
    fi
    if [ -n "$E2E_DIR" ]; then
        rm -rf -- "$E2E_DIR"
        E2E_DIR=
    fi
}

trap e2e_stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

e2e_screen() {
    e2e_tmux capture-pane -p -t "$E2E_SESSION" 2>/dev/null || echo "(no screen: the tmux server is gone)"
}

fail() {
    {
        echo "FAIL: ${E2E_TEST:-?}: $*"
        echo "---- screen ----"
        e2e_screen | sed 's/^/|/'
        echo "----------------"
        if [ -n "$E2E_DIR" ] && [ -s "$E2E_DIR/stderr.txt" ]; then
            echo "---- velkaro's standard error ----"
            cat "$E2E_DIR/stderr.txt"
            echo "----------------------------------"
        fi
    } >&2
    exit 1
}

quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# start_velkaro [--term TYPE] [--stdout FILE] [--env NAME=VALUE]...
#               [--setup COMMAND] [--file-size-limit BLOCKS] [-- ARG...]
# Starts velkaro in an 80x30 pane of a new tmux server, in a new empty
# working directory (where --setup's shell command runs first, to put files
# there), under `ulimit -f BLOCKS` when that is given. When it ends the pane
# stays, and the directory holds
#   status      its exit status (written last)
#   stty.txt    `stty -a` of the pane right afterwards
#   tput.txt    `tput cols` of the pane right afterwards
#   stderr.txt  what it wrote on standard error
#   velkaro.pid its process id, from the start on
start_velkaro() {
    local term=tmux-256color stdout= envs=() args=() arg setup= file_size_limit=
    while [ $# -gt 0 ]; do
        case $1 in
        --term) term=$2; shift 2 ;;
        --setup) setup=$2; shift 2 ;;
        --file-size-limit) file_size_limit=$2; shift 2 ;;
        --stdout) stdout=$2; shift 2 ;;
        --env) envs+=("$2"); shift 2 ;;
        --) shift; args=("$@"); break ;;
        *) fail "start_velkaro: unknown option $1" ;;
        esac
    done
    e2e_stop
    E2E_SERIAL=$((E2E_SERIAL + 1))
    E2E_SOCKET=velkaro-e2e-$$-$E2E_SERIAL
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/velkaro-e2e.XXXXXX")
    if [ -n "$setup" ]; then
        (cd "$E2E_DIR" && eval "$setup") || fail "the setup failed: $setup"
    fi

    # --term - starts it with no TERM at all.
    local command="exec env TERM=$(quote "$term")"
    if [ "$term" = - ]; then
        command="exec env -u TERM"
    fi
    for arg in "${envs[@]+"${envs[@]}"}"; do
        command+=" $(quote "$arg")"
    done
    command+=" $(quote "$VELKARO")"
    for arg in "${args[@]+"${args[@]}"}"; do
        command+=" $(quote "$arg")"
    done
    command+=" 2>stderr.txt"
    if [ -n "$stdout" ]; then
        command+=" >$(quote "$stdout")"
    fi

    # run.sh becomes velkaro, pid and all; pane.sh outlives it to record the end.
    {
        echo 'echo $$ >velkaro.pid.new && mv velkaro.pid.new velkaro.pid || exit 97'
        # No core files from the signals whose default action dumps one.
        echo 'ulimit -c 0'
        if [ -n "$file_size_limit" ]; then
            echo "ulimit -f $(quote "$file_size_limit") || exit 96"
        fi
        echo "$command"
    } >"$E2E_DIR/run.sh"
    # The trap keeps this shell alive when velkaro dies of SIGINT; velkaro
    # itself starts with SIGINT in its default state all the same. The pane
    # stays open afterwards, as tmux may drop a dead pane's last output.
    cat >"$E2E_DIR/pane.sh" <<'EOF'
trap : INT
sh ./run.sh
status=$?
stty -a >stty.txt 2>&1 || true
tput cols >tput.txt 2>&1 || true
echo "velkaro-e2e: velkaro ended with status $status"
echo "$status" >status.new && mv status.new status
exec sleep 600
EOF
    e2e_tmux new-session -d -x 80 -y 30 -s "$E2E_SESSION" -c "$E2E_DIR" "exec sh ./pane.sh" \
        || fail "cannot start tmux"
    E2E_SOCKET_PATH=$(e2e_tmux display-message -p '#{socket_path}')
}

# Polls until CONDITION (a shell command) succeeds; fails with WHAT otherwise.
e2e_wait() {
    local what=$1 condition=$2 tries
    tries=$(awk -v t="$E2E_TIMEOUT" -v p="$E2E_POLL" 'BEGIN { printf "%d", t / p }')
    while ! eval "$condition"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            fail "timed out after ${E2E_TIMEOUT}s waiting for $what"
        fi
        sleep "$E2E_POLL"
    done
}

# The screen is read whole before grep looks at it: with pipefail, a grep -q
# that stops reading early could otherwise fail the pipeline.
screen_has() {
    local screen
    screen=$(e2e_screen)
    grep -qF -- "$1" <<<"$screen"
}

row_text() {
    local screen
    screen=$(e2e_screen)
    sed -n "$1p" <<<"$screen"
}

row_has() {
    local row
    row=$(row_text "$1")
    grep -qF -- "$2" <<<"$row"
}

wait_for_text() {
    e2e_wait "\"$1\" on the screen" "screen_has $(quote "$1")"
}

# wait_for_row N TEXT: TEXT somewhere in screen row N (counted from 1).
wait_for_row() {
    e2e_wait "\"$2\" in row $1" "row_has $1 $(quote "$2")"
}

wait_for_file() {
    e2e_wait "the file $1" "[ -s $(quote "$E2E_DIR/$1") ]"
}

type_text() {
    e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"
}

# Key names as tmux knows them: Enter, Escape, F7, C-c, ...
press() {
    e2e_tmux send-keys -t "$E2E_SESSION" "$@"
}

# tmux may put off telling the pane of a new size for a moment; this waits
# until the pane's terminal really has it.
resize_pane() {
    local columns=$1 rows=$2 tty
    e2e_tmux resize-window -t "$E2E_SESSION" -x "$columns" -y "$rows"
    tty=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_tty}')
    e2e_wait "the pane to be ${columns}x$rows" "[ \"\$(stty -F $(quote "$tty") size)\" = '$rows $columns' ]"
}

velkaro_pid() {
    wait_for_file velkaro.pid
    cat "$E2E_DIR/velkaro.pid"
}

wait_for_exit() {
    wait_for_file status
    cat "$E2E_DIR/status"
}

expect_status() {
    local status
    status=$(wait_for_exit)
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

# The terminal is back in its ordinary modes: lines are edited and echoed,
# terminfo works, and velkaro's screen is gone with the alternate screen.
expect_terminal_restored() {
    wait_for_exit >/dev/null
    local modes
    modes=$(cat "$E2E_DIR/stty.txt")
    grep -Eq '(^|[[:space:]])icanon([[:space:]]|$)' <<<"$modes" || fail "icanon is off after the run: $modes"
    grep -Eq '(^|[[:space:]])echo([[:space:]]|$)' <<<"$modes" || fail "echo is off after the run: $modes"
    grep -Eq '(^|[[:space:]])icrnl([[:space:]]|$)' <<<"$modes" || fail "icrnl is off after the run: $modes"
    [ "$(cat "$E2E_DIR/tput.txt")" = 80 ] || fail "tput does not work after the run: $(cat "$E2E_DIR/tput.txt")"
    wait_for_text "velkaro-e2e: velkaro ended with status"
    if screen_has "Resistive attenuator design"; then
        fail "velkaro's screen is still shown after the run"
    fi
}

expect_no_file() {
    [ ! -e "$E2E_DIR/$1" ] || fail "$1 was written"
}

# Fails when a temporary file of a save (padro.dat.XXXXXX) is in the directory.
expect_no_temporary_file() {
    local left
    left=$(cd "$E2E_DIR" && find . -maxdepth 1 -name 'padro.dat.*' -printf '%f ')
    [ -z "$left" ] || fail "a temporary file was left behind: $left"
}

# end_by_signal SIGNAL STATUS
# Sends velkaro the signal and expects it to end with the status, the
# terminal restored.
end_by_signal() {
    kill -"$1" "$(velkaro_pid)"
    expect_status "$2"
    expect_terminal_restored
}

# The run is still going: no exit status has been written.
expect_running() {
    [ ! -e "$E2E_DIR/status" ] || fail "velkaro ended with status $(cat "$E2E_DIR/status")"
}

wait_for_main_screen() {
    wait_for_row 1 "Resistive attenuator design"
    wait_for_row 30 "< F1 > : info"
    wait_for_row 6 "Ro1 =  50.0 ohm"
}

# Runs each test function named, reporting each; exits non-zero if any failed.
run_tests() {
    local test failed=0
    for test in "$@"; do
        E2E_TEST=$test
        # A subshell each, so that a failure ends only its own test; it
        # needs its own trap, as subshells do not inherit the EXIT trap.
        set +e
        (
            set -e
            trap e2e_stop EXIT
            "$test"
        )
        local status=$?
        set -e
        if [ "$status" -eq 0 ]; then
            echo "ok: $test"
        else
            echo "failed: $test"
            failed=$((failed + 1))
        fi
    done
    E2E_TEST=
    [ "$failed" -eq 0 ]
}

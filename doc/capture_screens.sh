#!/usr/bin/env bash
# Regenerates the screens shown in README.md and doc/full-screen.md from the
# real program, so that they never drift from it. The program runs in an
# 80x30 pane of a tmux server of its own, in an empty working directory; the
# script types at it and copies the screen once it shows what the keys lead
# to. Every wait polls the screen and gives up after CAPTURE_TIMEOUT seconds
# (10 by default).
#
# Usage: doc/capture_screens.sh [--check] [VELKARO]
#   VELKARO  the program to run (default: build-release/velkaro, which
#            `make release` builds)
#   --check  leave the files alone; exit 1 and show the difference when
#            their screens are not the ones the program draws now
#
# Each screen stands between <!-- screen:NAME --> and <!-- /screen:NAME -->,
# as a fenced text block that this script rewrites. A screen may stand in
# more than one of the files; every file holds at least one, and every
# screen stands somewhere.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
documents=(README.md doc/full-screen.md)

check=0
if [ "${1-}" = --check ]; then
    check=1
    shift
fi
velkaro=${1:-$top/build-release/velkaro}
case $velkaro in
/*) ;;
*) velkaro=$PWD/$velkaro ;;
esac
[ -x "$velkaro" ] || { echo "capture_screens.sh: $velkaro is not an executable (make release builds it)" >&2; exit 2; }
command -v tmux >/dev/null || { echo "capture_screens.sh: tmux is needed" >&2; exit 2; }

timeout=${CAPTURE_TIMEOUT:-10}
poll=0.05
socket=velkaro-screens-$$
socket_path=
work=$(mktemp -d "${TMPDIR:-/tmp}/velkaro-screens.XXXXXX")
mkdir "$work/screens"
unset TMUX TMUX_PANE

screens() {
    tmux -L "$socket" -f /dev/null "$@"
}

finish() {
    screens kill-server >/dev/null 2>&1 || true
    if [ -n "$socket_path" ]; then
        rm -f -- "$socket_path"
    fi
    rm -rf -- "$work"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

screen_text() {
    screens capture-pane -p -t velkaro 2>/dev/null || echo "(no screen: the tmux server is gone)"
}

give_up() {
    {
        echo "capture_screens.sh: $*"
        echo "---- screen ----"
        screen_text | sed 's/^/|/'
        echo "----------------"
        if [ -s "$work/stderr.txt" ]; then
            echo "---- velkaro's standard error ----"
            cat "$work/stderr.txt"
        fi
    } >&2
    exit 1
}

# wait_until WHAT CONDITION: polls the shell command CONDITION.
wait_until() {
    local what=$1 condition=$2 tries
    tries=$(awk -v t="$timeout" -v p="$poll" 'BEGIN { printf "%d", t / p }')
    until eval "$condition"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || give_up "timed out after ${timeout}s waiting for $what"
        sleep "$poll"
    done
}

# row_has ROW TEXT: TEXT in screen row ROW (counted from 1), or anywhere
# when ROW is "any".
row_has() {
    local screen
    screen=$(screen_text)
    if [ "$1" != any ]; then
        screen=$(sed -n "$1p" <<<"$screen")
    fi
    grep -qF -- "$2" <<<"$screen"
}

wait_for() {
    wait_until "\"$2\" in row $1" "row_has $1 $(printf '%q' "$2")"
}

wait_for_no() {
    wait_until "\"$1\" to go" "! row_has any $(printf '%q' "$1")"
}

type_text() {
    screens send-keys -t velkaro -l -- "$1"
}

press() {
    screens send-keys -t velkaro "$@"
}

# enter KEY PROMPT NUMBER: the key that asks for a number, then the number,
# and the prompt gone again once the entry has been taken.
enter() {
    type_text "$1"
    wait_for any "$2"
    type_text "$3"
    press Enter
    wait_for_no "$2"
}

# capture FILE: the screen once it has stopped changing.
capture() {
    local previous= current tries
    tries=$(awk -v t="$timeout" -v p="$poll" 'BEGIN { printf "%d", t / p }')
    current=$(screen_text)
    until [ "$current" = "$previous" ]; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || give_up "the screen did not settle within ${timeout}s"
        sleep "$poll"
        previous=$current
        current=$(screen_text)
    done
    printf '%s\n' "$current" >"$1"
}

# The pane's shell outlives the program to tell how it ended.
{
    printf 'exec env TERM=xterm-256color %q 2>stderr.txt\n' "$velkaro"
} >"$work/run.sh"
cat >"$work/pane.sh" <<'EOF'
sh ./run.sh
echo "velkaro ended with status $?"
exec sleep 600
EOF
screens new-session -d -x 80 -y 30 -s velkaro -c "$work" "exec sh ./pane.sh" || give_up "cannot start tmux"
socket_path=$(screens display-message -p '#{socket_path}')

wait_for 1 "Resistive attenuator design"
wait_for 30 "< F1 > : info"
wait_for 6 "Ro1 =  50.0 ohm"

# The main screen after a synthesis: 75 ohm to 50 ohm, 10 dB.
enter 1 "Ro1 / ohm : ?" 75
enter 2 "Ro2 / ohm : ?" 50
enter l "L / dB : ?" 10
wait_for 6 "Ro1 =  75.0 ohm"
wait_for 8 "L = 10.00 dB"
capture "$work/screens/synthesis.txt"

# An analysis of a T network between the same terminations: the
# minimum-loss L network, with no series arm at port 2.
press Tab
wait_for 6 "Choose  T or Pi"
type_text t
wait_for 6 "for T-attenuator:"
wait_for 22 "Total loss ="
enter 1 "Rt1 / ohm :" 43.3
enter 3 "Rt3 / ohm :" 86.6
wait_for 9 "43.30 ohm"
wait_for 11 "86.60 ohm"
capture "$work/screens/t-analysis.txt"

press Escape
wait_for 6 "Choose  T or Pi"
press F7
wait_for any "velkaro ended with status 0"

# with_screens IN OUT: IN with every screen block rewritten from the
# capture of its name; prints the names of the blocks it found.
with_screens() {
    awk -v captures="$work/screens" '
        /^<!-- screen:[a-z0-9-]+ -->$/ {
            name = $0
            sub(/^<!-- screen:/, "", name)
            sub(/ -->$/, "", name)
            capture = captures "/" name ".txt"
            if ((getline line < capture) <= 0) {
                print "no screen named " name > "/dev/stderr"
                exit 1
            }
            print
            print "```text"
            do print line; while ((getline line < capture) > 0)
            close(capture)
            print "```"
            inside = name
            print name > (captures "/found")
            next
        }
        inside != "" && $0 == "<!-- /screen:" inside " -->" { inside = "" }
        inside == "" { print }
        END { if (inside != "") { print "screen " inside " is not closed" > "/dev/stderr"; exit 1 } }
    ' "$1" >"$2"
}

stale=0
: >"$work/screens/all-found"
for document in "${documents[@]}"; do
    : >"$work/screens/found"
    with_screens "$top/$document" "$work/rewritten" ||
        give_up "$document: each screen needs one block <!-- screen:NAME --> ... <!-- /screen:NAME -->"
    [ -s "$work/screens/found" ] || give_up "$document holds no screen between <!-- screen:NAME --> markers"
    cat "$work/screens/found" >>"$work/screens/all-found"
    if cmp -s "$top/$document" "$work/rewritten"; then
        echo "The screens in $document are up to date."
    elif [ "$check" -eq 1 ]; then
        echo "The screens in $document are not the ones the program draws now:" >&2
        diff -u "$top/$document" "$work/rewritten" | sed '1,2d' >&2 || true
        stale=1
    else
        cat "$work/rewritten" >"$top/$document"
        echo "$document: the screens are brought up to date."
    fi
done
for capture in "$work"/screens/*.txt; do
    name=$(basename "$capture" .txt)
    grep -qxF -- "$name" "$work/screens/all-found" || give_up "the screen $name stands in none of ${documents[*]}"
done
if [ "$stale" -eq 1 ]; then
    echo "Run doc/capture_screens.sh to bring them up to date." >&2
    exit 1
fi

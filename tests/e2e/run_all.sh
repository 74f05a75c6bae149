#!/usr/bin/env bash
# Runs every end-to-end test script against the velkaro binary given.
# Usage: run_all.sh VELKARO
set -euo pipefail

velkaro=${1:?usage: run_all.sh VELKARO}
case $velkaro in
/*) ;;
*) velkaro=$PWD/$velkaro ;;
esac
[ -x "$velkaro" ] || { echo "run_all.sh: $velkaro is not an executable" >&2; exit 2; }
command -v tmux >/dev/null || { echo "run_all.sh: the end-to-end tests need tmux" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp)
trap 'rm -f -- "$log"' EXIT
passed=0
failed=0
failed_scripts=()
failed_tests=()
for script in "$here"/test_*.sh; do
    name=$(basename "$script" .sh)
    echo "== $name"
    if ! bash "$script" "$velkaro" 2>&1 | tee "$log"; then
        failed_scripts+=("$name")
    fi
    passed=$((passed + $(grep -c '^ok: ' "$log" || true)))
    failed=$((failed + $(grep -c '^failed: ' "$log" || true)))
    while read -r test; do
        failed_tests+=("$name/$test")
    done < <(sed -n 's/^failed: //p' "$log")
done

if [ "${#failed_scripts[@]}" -gt 0 ]; then
    echo "end-to-end scripts with failures: ${failed_scripts[*]}"
fi
if [ "${#failed_tests[@]}" -gt 0 ]; then
    printf 'failed end-to-end test: %s\n' "${failed_tests[@]}"
fi
echo "end-to-end: $passed passed, $failed failed"
[ "${#failed_scripts[@]}" -eq 0 ] && [ "$failed" -eq 0 ]

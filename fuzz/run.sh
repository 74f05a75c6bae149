#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 30), all at once,
# on a copy of its seed corpus, so the corpus kept in the repository stays as
# it is. Fails when any target finds a crash, a sanitizer report, a broken
# invariant, a leak or a timeout; what it found is kept under the build
# directory's findings/ for a regression test.
#   fuzz/run.sh [SECONDS]
set -euo pipefail

seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELKARO_FUZZ_BUILD:-$root/build-fuzz}"

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${VELKARO_FUZZ_CXX:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"

# The longest input worth trying for each: a state file line is short, a
# float is four bytes, a key session can be long.
declare -A longest=(
    [state_file]=4096
    [data_items]=4096
    [number_syntax]=512
    [number_format]=256
    [number_entry]=2048
    [program_keys]=4096
    [command_line]=1024
)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
rm -rf "$findings"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

declare -A pids=()
for target in "${!longest[@]}"; do
    mkdir -p "$work/$target" "$findings/$target"
    cp "$root/fuzz/corpus/$target/"* "$work/$target/"
    # A target's words, where it has a dictionary of them.
    dictionary=()
    if [ -f "$root/fuzz/$target.dict" ]; then
        dictionary=(-dict="$root/fuzz/$target.dict")
    fi
    "$build/${target}_fuzzer" "$work/$target" "${dictionary[@]}" \
        -max_total_time="$seconds" -max_len="${longest[$target]}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target/" \
        >"$work/$target.log" 2>&1 &
    pids[$target]=$!
done

failed=0
for target in $(printf '%s\n' "${!pids[@]}" | sort); do
    if wait "${pids[$target]}"; then
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || echo '?')"
        echo "fuzz $target: ok, $runs inputs in ${seconds}s"
    else
        failed=1
        echo "fuzz $target: FOUND SOMETHING" >&2
        tail -n 60 "$work/$target.log" >&2
        ls -l "$findings/$target" >&2
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "fuzz: findings kept in $findings" >&2
    exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"

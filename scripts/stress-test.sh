#!/usr/bin/env bash
# The suite's stress check: scripts/test.sh several times in a row (3 unless SKYVANE_STRESS_RUNS says
# otherwise), each with twice as many CTest jobs as the machine has cores, the second one (or the one
# SKYVANE_STRESS_LOAD_RUN names) with a CPU load of one stress-ng worker a core beside it. Every run must
# pass. Writes each run's log, time and result to <build>/stress/ and a summary at the end; exits non-zero
# when any run failed.
# Not part of .ci/run: it takes about three suite runs.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${SKYVANE_TEST_BUILD_DIR:-$here/build-test}"
runs="${SKYVANE_STRESS_RUNS:-3}"
# Which run has the CPU load beside it.
load_run="${SKYVANE_STRESS_LOAD_RUN:-2}"
cores="$(nproc)"
out="$build/stress"
mkdir -p "$out"

# SKYVANE_STRESS_PRIVATE_TMP=1: the runs see a /tmp of their own (a folder under <build>/stress bound over it
# in a private mount namespace; needs root) and a home folder of their own under <build>/stress, so other
# work writing to /tmp or to the home folder meanwhile is not taken by the leftover check for files a test
# left behind. The compiler cache stays where it was.
if [ "${SKYVANE_STRESS_PRIVATE_TMP:-0}" = 1 ] && [ -z "${SKYVANE_STRESS_IN_PRIVATE_TMP:-}" ]; then
    private="$out/tmp"
    rm -rf "$private" "$out/home" && mkdir -m 1777 -p "$private" && mkdir -m 700 -p "$out/home"
    ccache_dir="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
    exec unshare -m --propagation private bash -c 'mount --bind "$1" /tmp && shift && exec "$@"' _ \
        "$private" env SKYVANE_STRESS_IN_PRIVATE_TMP=1 HOME="$out/home" CCACHE_DIR="$ccache_dir" "$0" "$@"
fi

"$here/scripts/install-deps.sh" >/dev/null

load_pid=""
stop_load() {
    if [ -n "$load_pid" ]; then
        kill "$load_pid" 2>/dev/null || true
        wait "$load_pid" 2>/dev/null || true
        load_pid=""
    fi
}
trap stop_load EXIT

summary="$out/summary.txt"
: > "$summary"
failed=0
for run in $(seq 1 "$runs"); do
    load="none"
    if [ "$run" -eq "$load_run" ]; then
        # Ends by itself after two hours at the latest, should this script be killed.
        stress-ng --cpu "$cores" --timeout 7200s --quiet &
        load_pid=$!
        load="stress-ng --cpu $cores"
    fi
    log="$out/run-$run.log"
    start="$(date +%s)"
    SKYVANE_CTEST_JOBS=$((cores * 2)) "$here/scripts/test.sh" > "$log" 2>&1
    rc=$?
    seconds=$(( $(date +%s) - start ))
    stop_load
    result="$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)"
    seconds_tests="$(grep -E '^Total Test time' "$log" | tail -1)"
    second_goes="$(grep -oE '^test.sh: [0-9]+ second go' "$log" | grep -oE '[0-9]+' || echo 0)"
    line="run $run: exit $rc, ${seconds} s in all (${seconds_tests:-no test time}), ${result:-no result}, load: $load, ctest jobs: $((cores * 2)), second goes: ${second_goes:-0}"
    echo "$line" | tee -a "$summary"
    if [ "$rc" -ne 0 ]; then
        failed=1
        grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)\)' "$log" | tee -a "$summary"
        grep -A20 -E '^test.sh: (processes|files) ' "$log" | tee -a "$summary"
    fi
done
echo "stress-test: summary in $summary"
exit "$failed"

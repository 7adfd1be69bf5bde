#!/usr/bin/env bash
# Runs one test program for CTest. LeakSanitizer's stop-the-world tracer can crash at exit ("Tracer caught
# signal ..."), after every test passed and before any leak was looked for: the run then fails though
# nothing was found. Such a run, and only such a run, gets a second one, in which the leak check runs.
# Anything else (a failed test, a leak, any other sanitizer report, a crash) counts as it is.
set -u
out="$(mktemp)"
err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
    # The output goes on as it comes (a test that hangs still shows how far it got) and into the files.
    exec 3> >(tee "$out") && tee_out=$!
    exec 4> >(tee "$err" >&2) && tee_err=$!
    "$@" >&3 2>&4 &
    test_pid=$!
    # A run still going shortly before CTest's time limit (300 s a test) is most likely hung: every
    # thread's stack goes to stderr, so the report says where.
    watchdog=""
    if command -v gdb >/dev/null 2>&1; then
        (
            # Waits in the shell itself (a read that times out on a pipe it holds both ends of): no child
            # outlives the watchdog holding CTest's pipe once the run is over.
            read -rt "${SKYVANE_TEST_STACKS_AFTER:-270}" <> <(:) || true
            if kill -0 "$test_pid" 2>/dev/null; then
                echo "run-test: still running after ${SKYVANE_TEST_STACKS_AFTER:-270} s; the stacks of its threads:" >&2
                gdb -p "$test_pid" -batch -nx -ex "set pagination off" -ex "thread apply all bt" 2>&1 |
                    grep -E "^(Thread|#)" >&2
            fi
        ) </dev/null 3>&- 4>&- &
        watchdog=$!
    fi
    wait "$test_pid"
    rc=$?
    if [ -n "$watchdog" ]; then
        kill "$watchdog" 2>/dev/null
        wait "$watchdog" 2>/dev/null
    fi
    exec 3>&- 4>&-
    wait "$tee_out" "$tee_err"
    [ "$rc" -eq 0 ] && exit 0
    # LeakSanitizer ends a run it could not check with the sanitizers' exit code, 1.
    if [ "$attempt" -eq 1 ] && [ "$rc" -eq 1 ] &&
        grep -q "Tracer caught signal" "$err" &&
        grep -q "LeakSanitizer has encountered a fatal error" "$err" &&
        ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:" "$err" &&
        grep -q "^\[  PASSED  \]" "$out" && ! grep -q "^\[  FAILED  \]" "$out"; then
        echo "run-test: LeakSanitizer's tracer crashed at exit (the leak check did not run); running the test again" >&2
        # scripts/test.sh counts these second goes at the end of a run.
        if [ -n "${SKYVANE_TEST_SECOND_GOES:-}" ]; then echo "$*" >> "$SKYVANE_TEST_SECOND_GOES"; fi
        continue
    fi
    break
done
# A test killed by a signal ends the same way here, so CTest reports the signal.
if [ "$rc" -gt 128 ]; then
    trap - EXIT
    rm -f "$out" "$err"
    kill -s "$((rc - 128))" $$
fi
exit "$rc"

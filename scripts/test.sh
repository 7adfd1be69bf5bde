#!/usr/bin/env bash
# Builds Skyvane in Debug with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# offscreen for most, on X for the tests labelled "display" (the Qt ones each on an Xvfb of their own,
# the others on the one started and stopped here).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/xvfb.sh"
. "$here/scripts/processes.sh"
. "$here/scripts/private-home.sh"
build="${SKYVANE_TEST_BUILD_DIR:-$here/build-test}"
jobs="${SKYVANE_JOBS:-$(nproc)}"
# CTest's jobs apart from the build's (the stress check runs twice as many tests at once as there are cores).
ctest_jobs="${SKYVANE_CTEST_JOBS:-$jobs}"

"$here/scripts/install-deps.sh"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKYVANE_SANITIZE=ON \
      -DSKYVANE_BUILD_TESTS=ON -DSKYVANE_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"

# libParlo and its tests build without Qt: a libParlo-only tree, configured with Qt made unfindable.
parlo_only="$build/parlo-only"
cmake -S "$here" -B "$parlo_only" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Debug -DSKYVANE_PARLO_ONLY=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON -DSKYVANE_BUILD_TESTS=ON -DSKYVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$parlo_only" -j "$jobs"

# Qt code runs offscreen; the display tests switch to X themselves (the Qt ones to an Xvfb of their own).
export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: GCC 12's sanitizer runtime takes a dynamic TLS block whose address happens to lie
# 16 bytes past a page boundary for one with a pre-2.25 glibc header, reads a made-up range from the heap words
# before it and its leak tracer then crashes scanning it at exit ("Tracer caught signal 11", at a small
# address), in a run and its second run alike, as the heap's layout is the same. Dynamic TLS blocks are heap
# blocks reached from the thread's own descriptor, which is scanned anyway, so no leak goes unseen without it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Mesa's software GL renders on the calling thread: its worker threads made LeakSanitizer's exit-time
# tracer crash now and then on a loaded machine while it scanned their memory.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
# Tests never touch the real home folder: HOME, the cache folder (Mesa's shader cache among them) and TMPDIR
# point into the run's home. The builds made during the run (libParlo under ThreadSanitizer, the fuzz targets)
# keep using the compiler cache of the real home, so the run's home does not grow a second one.
export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
real_home="$HOME"
use_private_home skyvane-test-home

xvfb_pid=""
watch_pid=""
display_file="$HOME/xvfb-display"
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null || true; wait "$watch_pid" 2>/dev/null || true; fi
    rm -rf "$HOME"
}
trap cleanup EXIT
# The X server of the display tests that are not Qt ones.
start_xvfb test.sh "$display_file"

# Tests that start several class members claim gigabytes of a "memory" resource (MEMORY_GB in
# cmake/SkyvaneTesting.cmake); CTest runs only as many of them at once as two thirds of this machine's
# memory hold, however many cores it has (the rest is for the other tests running beside them).
mem_gib="$(awk '/^MemTotal:/ { print int($2 / 1048576) }' /proc/meminfo)"
slots=$(( mem_gib * 2 / 3 ))
[ "$slots" -lt 4 ] && slots=4
echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"memory\": [{\"id\": \"0\", \"slots\": $slots}]}]}" \
    > "$HOME/resources.json"

# Every process a test starts inherits this mark (QProcess and fork/exec keep the environment), so whatever
# is still running after the run is found, however it was started. The test launcher notes each second go it
# gives a run whose only failure was LeakSanitizer's tracer crashing at exit.
run_mark="skyvane-test-run-$$-$(date +%s%N)"
# Should anything remove the run's temporary folder while the tests run (every test after it would fail on
# a missing TMPDIR), the watcher says when, and which test programs were running then. It does not carry the
# mark itself.
# It also notes once when the build tree's or the temporary folder's disk has less than 1 GiB left: a full
# disk fails tests and builds anywhere in the run, and the end of the run then names it as the cause.
removed_log="$build/removed-run-home.log"
disk_log="$build/disk-full.log"
rm -f "$removed_log" "$disk_log"
free_mib() { df -Pm "$1" 2>/dev/null | awk 'NR == 2 { print $4 }'; }
# The test programs running now, a line each.
running_marked() { for pid in $(marked_processes "SKYVANE_TEST_RUN=$run_mark"); do echo "  $pid: $(command_line "$pid")"; done; }
echo "test.sh: free disk: $(free_mib "$build") MiB under the build tree, $(free_mib "$TMPDIR") MiB under $TMPDIR"
( while [ -d "$TMPDIR" ]; do
      if [ ! -s "$disk_log" ]; then
          for dir in "$build" "$TMPDIR"; do
              left="$(free_mib "$dir")"
              if [ -n "$left" ] && [ "$left" -lt 1024 ]; then
                  { echo "test.sh: the disk under $dir had $left MiB left at $(date +%T); running then:"
                    running_marked
                    echo "  the build tree: $(du -sm "$build" 2>/dev/null | cut -f1) MiB; the run's home: $(du -sm "$HOME" 2>/dev/null | cut -f1) MiB"; } > "$disk_log"
                  break
              fi
          done
      fi
      sleep 1
  done
  { echo "test.sh: the run's temporary folder $TMPDIR was removed during the run, at $(date +%T); running then:"
    running_marked; } > "$removed_log" ) &
watch_pid=$!
export SKYVANE_TEST_RUN="$run_mark"
export SKYVANE_TEST_SECOND_GOES="$HOME/second-goes.log"
: > "$SKYVANE_TEST_SECOND_GOES"
# What lies outside the build tree before the run: only what is new after it counts as left by the tests.
outside_files() {
    { find /tmp /var/tmp /dev/shm -mindepth 1 -maxdepth 1 ! -name 'skyvane-test-home.*' 2>/dev/null
      find "$real_home" -mindepth 1 -maxdepth 3 ! -path '*/.ccache*' ! -path '*/.cache/ccache*' 2>/dev/null; } | sort
}
outside_files > "$HOME/outside-before"
# The run's temporary folder is the tests' own temporary folder: each test removes what it makes there (a
# temporary home, a fuzzer's working folder), and nothing may write there after it was removed, so whatever
# is new there after the run, beside what lay there before it, is left by the tests as well.
run_tmp_files() { find "$TMPDIR" -mindepth 1 -maxdepth 1 2>/dev/null | sort; }
run_tmp_files > "$HOME/tmp-before"

cd "$build"
ctest_rc=0
ctest --output-on-failure -j "$ctest_jobs" --timeout 600 --resource-spec-file "$HOME/resources.json" || ctest_rc=$?

# libParlo under ThreadSanitizer: the Qt-free libParlo tree once more, built with SKYVANE_TSAN=ON in a tree
# of its own, and its tests; a report fails the run as a failed test does. On by default (about two minutes
# more: some 40 s to build from scratch, some 70 s for its tests); SKYVANE_TEST_TSAN=0 leaves it out.
# tests/tsan.supp leaves out only what happens inside a system library that ThreadSanitizer cannot see into.
# (The Qt tests of the frame path run under it by scripts/tsan-frame-path.sh.)
if [ "${SKYVANE_TEST_TSAN:-1}" = 1 ]; then
parlo_tsan="$build/parlo-tsan"
cmake -S "$here" -B "$parlo_tsan" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Debug -DSKYVANE_PARLO_ONLY=ON \
      -DSKYVANE_TSAN=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON -DSKYVANE_BUILD_TESTS=ON -DSKYVANE_BUILD_BENCH=OFF \
      >/dev/null
cmake --build "$parlo_tsan" -j "$jobs"
tsan_rc=0
(cd "$parlo_tsan" && TSAN_OPTIONS="suppressions=$here/tests/tsan.supp:second_deadlock_stack=1:exitcode=66" \
    ctest --output-on-failure -j "$ctest_jobs" --timeout 600) || tsan_rc=$?
if [ "$tsan_rc" -ne 0 ]; then
    echo "test.sh: libParlo's tests under ThreadSanitizer failed (exit $tsan_rc)" >&2
    [ "$ctest_rc" -eq 0 ] && ctest_rc=$tsan_rc
fi
fi

kill "$watch_pid" 2>/dev/null || true; wait "$watch_pid" 2>/dev/null || true; watch_pid=""
if [ -s "$removed_log" ]; then
    cat "$removed_log" >&2
    [ "$ctest_rc" -eq 0 ] && ctest_rc=1
fi
if [ -s "$disk_log" ]; then
    cat "$disk_log" >&2
    [ "$ctest_rc" -eq 0 ] && ctest_rc=1
fi

if [ -s "$SKYVANE_TEST_SECOND_GOES" ]; then
    echo "test.sh: $(wc -l < "$SKYVANE_TEST_SECOND_GOES") second go(es) after LeakSanitizer's tracer crashed at exit:"
    sed 's/^/  /' "$SKYVANE_TEST_SECOND_GOES"
fi

# Leftovers: no process a test started may outlive the run, and no file may be left outside the build tree and
# the run's home, nor in the run's temporary folder. A process on its way out gets up to 30 s to go.
leftover=0
for _ in $(seq 1 300); do
    left="$(marked_processes "SKYVANE_TEST_RUN=$run_mark")"
    [ -z "$left" ] && break
    sleep 0.1
done
if [ -n "$left" ]; then
    echo "test.sh: processes started by the tests are still running after the run:" >&2
    for pid in $left; do
        echo "  $pid: $(command_line "$pid")" >&2
        kill -9 "$pid" 2>/dev/null || true
    done
    leftover=1
fi
left_files="$(outside_files | comm -13 "$HOME/outside-before" - || true)"
if [ -n "$left_files" ]; then
    echo "test.sh: files left by the tests outside the build tree and the run's home:" >&2
    echo "$left_files" | sed 's/^/  /' >&2
    leftover=1
fi
left_tmp="$(run_tmp_files | comm -13 "$HOME/tmp-before" - || true)"
if [ -n "$left_tmp" ]; then
    echo "test.sh: files left by the tests in the run's temporary folder:" >&2
    echo "$left_tmp" | sed 's/^/  /' >&2
    leftover=1
fi

[ "$ctest_rc" -ne 0 ] && exit "$ctest_rc"
exit "$leftover"

#!/usr/bin/env bash
# The program's Qt tests that ThreadSanitizer must see: the tiles' frame path (the frame-path, tile and strip
# tests) and the log (its handler and level change while other threads log), in a tree of their own built with
# SKYVANE_TSAN=ON, each of which must run without a report. They use Qt, which Debian builds
# without ThreadSanitizer: tests/tsan-qt.supp leaves out what happens inside Qt (and the libraries it runs
# on), nothing of our code.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/xvfb.sh"
. "$here/scripts/private-home.sh"
build="${SKYVANE_TSAN_BUILD_DIR:-$here/build-tsan}"
jobs="${SKYVANE_JOBS:-$(nproc)}"
tests=(app_peerview_frame_tests app_peerview_tests app_cameraview_tests app_log_tests)
# Of the log's tests, those of its lock-free part (the Ruv lines, their level and handler, the secret masker):
# the log file's queue is guarded by QMutex, whose futex-based lock inside Debian's Qt ThreadSanitizer cannot
# see, so every line handed to the log's thread would be reported.
declare -A filters=([app_log_tests]='Ruv*:SecretMasker*')

"$here/scripts/install-deps.sh"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKYVANE_TSAN=ON \
      -DSKYVANE_BUILD_TESTS=ON -DSKYVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${tests[@]}"

export QT_QPA_PLATFORM=offscreen
export SKYVANE_SOURCE_DIR="$here"
# Mesa's softpipe draws the video displays: llvmpipe's LLVM takes locks that ThreadSanitizer sees taken
# and never let go, which fills its table of held locks.
export GALLIUM_DRIVER=softpipe LP_NUM_THREADS=0
export TSAN_OPTIONS="suppressions=$here/tests/tsan-qt.supp:second_deadlock_stack=1:exitcode=66"
use_private_home skyvane-tsan-home

xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$HOME"
}
trap cleanup EXIT
# An X server of the run's own: with one at hand the offscreen platform draws the displays with GL.
display_file="$HOME/xvfb-display"
start_xvfb tsan-frame-path.sh "$display_file"

rc=0
for t in "${tests[@]}"; do
    echo "tsan-frame-path.sh: $t"
    "$build/tests/app/$t" --gtest_filter="${filters[$t]:-*}" || { echo "tsan-frame-path.sh: $t failed or was reported (exit $?)" >&2; rc=1; }
done
exit "$rc"

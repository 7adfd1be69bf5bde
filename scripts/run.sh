#!/usr/bin/env bash
# Builds Skyvane in Release, starts the local test service and opens the program against it.
# The program's data (settings, the "config" that points it at the service, logs) lives in
# <build>/run-data, so a developer's own Skyvane data is never touched.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${SKYVANE_RUN_BUILD_DIR:-$here/build-release}"

# --second: another Skyvane on the service a running scripts/run.sh started, with data of its own (the
# first run's "config" copied), so that two members meet in one class: sign in there as 13800000002
# (password skyvane123) while the first window has the demo teacher, and both enter the demo lecture 900001.
if [ "${1:-}" = "--second" ]; then
    shift
    config="$build/run-data/Skyvane/config"
    if [ ! -x "$build/bin/Skyvane" ] || [ ! -f "$config" ]; then
        echo "run.sh --second: start scripts/run.sh first (no $config)" >&2
        exit 1
    fi
    second="$build/run-second-data"
    mkdir -p "$second/Skyvane"
    cp "$config" "$second/Skyvane/config"
    # Its own runtime folder keeps the single-instance guard of the first program apart; the sound
    # server stays the user's.
    runtime="$build/run-second-runtime"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    if [ -z "${PULSE_SERVER:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ]; then
        export PULSE_SERVER="unix:${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native"
    fi
    echo "run.sh --second: sign in as 13800000002 (skyvane123) and enter the demo lecture 900001, or the group"
    echo "  class 900002, where the chat has a channel per group (the teacher picks one in the channel list)"
    XDG_DATA_HOME="$second" XDG_RUNTIME_DIR="$runtime" exec "$build/bin/Skyvane" "$@"
fi

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYVANE_BUILD_TESTS=OFF -DSKYVANE_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

export XDG_DATA_HOME="$build/run-data"
mkdir -p "$XDG_DATA_HOME/Skyvane"
service_log="$build/run-service.log"
# SKYVANE_DEMO_UPDATE=<version> makes the local service offer that version as an update (with
# SKYVANE_DEMO_UPDATE_FORCED=1 as a forced one), so the update dialog shows at start.
update_args=()
if [ -n "${SKYVANE_DEMO_UPDATE:-}" ]; then
    update_args=(--offer-update "$SKYVANE_DEMO_UPDATE")
    if [ "${SKYVANE_DEMO_UPDATE_FORCED:-0}" = "1" ]; then update_args+=(--forced-update); fi
fi
# SKYVANE_DEMO_RECORD=1 records the classes held on the local service (README), so an ended class gets its
# replay on its past card.
record_args=()
if [ "${SKYVANE_DEMO_RECORD:-0}" = "1" ]; then record_args=(--record-dir "$build/run-records"); fi

# The local service picks a free port, makes its throwaway certificates and writes the program's
# "config" (test environment, host override, CA file).
"$build/bin/skyvane-localservice" --port 0 --state-dir "$build/run-service" \
    --write-config "$XDG_DATA_HOME/Skyvane/config" "${update_args[@]}" "${record_args[@]}" >"$service_log" 2>&1 &
service_pid=$!
follower_pid=
host_pids=()
stop_children() {
    if [ -n "$follower_pid" ]; then kill "$follower_pid" 2>/dev/null || true; fi
    for pid in "${host_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${host_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
}
trap stop_children EXIT
for _ in $(seq 1 100); do
    grep -q '^listening ' "$service_log" 2>/dev/null && break
    if ! kill -0 "$service_pid" 2>/dev/null; then cat "$service_log" >&2; exit 1; fi
    sleep 0.1
done
grep '^listening ' "$service_log"
grep '^update ' "$service_log" || true

# The demo hosts hold their running classes (README) with the synthetic camera, so the supervision
# window shows them live; each is ended by its pid when the program ends.
# Each host keeps its data apart from the program's (a copy of the service's "config").
start_host() {
    local data="$build/run-host-data/$1"
    mkdir -p "$data/Skyvane"
    cp "$XDG_DATA_HOME/Skyvane/config" "$data/Skyvane/config"
    XDG_DATA_HOME="$data" "$build/bin/skyvane-hostdriver" "$1" skyvane123 "$2" >"$build/run-host-$1.log" 2>&1 &
    host_pids+=("$!")
}
start_host 13800000011 900011
start_host 13800000012 900012
start_host 13800000014 900014

# SMS codes are not sent anywhere: the service prints "sms <phone> <code>", and those lines show here
# while the program runs (the follower is ended by its pid when the program ends).
echo "SMS codes of the local service appear below as: sms <phone> <code>"
tail -n +1 -F "$service_log" 2>/dev/null > >(grep --line-buffered '^sms ') &
follower_pid=$!

"$build/bin/Skyvane" "$@"

# Skyvane leaves its log uploader running on its own: once Skyvane is gone the uploader sends the queued logs
# to the local service and ends. The service stays up until then (at most two minutes); its log shows each
# file as "uploaded <file key> <size> bytes".
uploader="$build/bin/skyvane_loguploader"
uploader_running() {
    local exe
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$uploader" ] && return 0
    done
    return 1
}
if uploader_running; then
    echo "run.sh: waiting for the log uploader to send the logs"
    for _ in $(seq 1 1200); do
        uploader_running || break
        sleep 0.1
    done
fi
grep '^uploaded ' "$service_log" || true

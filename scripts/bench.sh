#!/usr/bin/env bash
# Builds the benchmarks in Release in a tree of their own, runs every benchmark program under bench/ and prints
# one table: each path with our figure, the peer's figure from the same run, the ratio, the aim and whether it
# is met. Which benchmark is whose peer, which figure counts and the aims are bench/pairs.tsv; a benchmark it
# does not name is listed with its figure alone.
#
#   scripts/bench.sh [options] [PROGRAM...]
#     PROGRAM...         only these programs (CMake target names, e.g. bench_praise_ranking)
#     --filter REGEX     only the programs whose name matches REGEX (grep -E)
#     --repetitions N    repetitions of each benchmark, the median counts (default 3; bench/pairs.tsv may set
#                        fewer for a long program)
#     --no-build         run what the tree holds (no install, configure or build)
#     --list             print the programs and exit
#
# The programs run one after another with a temporary HOME and TMPDIR on an Xvfb of the run's own, and on a
# PulseAudio null-sink daemon of its own where bench/pairs.tsv says a program needs one; every process the run
# started is ended at its end. The benchmarks' own output, their JSON and the table stay in
# <build>/bench-results/<time>/.
# Environment: SKYVANE_BENCH_BUILD_DIR (the tree, default build-bench), SKYVANE_JOBS (build jobs),
# SKYVANE_BENCH_TIMEOUT (seconds a program may run, default 1800), SKYVANE_BENCH_CPUS (a taskset CPU list the
# programs are pinned to), SKYVANE_BENCH_NICE (their nice level).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/xvfb.sh"
. "$here/scripts/processes.sh"
build="${SKYVANE_BENCH_BUILD_DIR:-$here/build-bench}"
jobs="${SKYVANE_JOBS:-$(nproc)}"
pairs="$here/bench/pairs.tsv"
timeout_s="${SKYVANE_BENCH_TIMEOUT:-1800}"

filter=""
repetitions=3
do_build=1
list_only=0
selected=()
while [ $# -gt 0 ]; do
    case "$1" in
        --filter) filter="${2:?--filter needs a pattern}"; shift 2 ;;
        --filter=*) filter="${1#--filter=}"; shift ;;
        --repetitions) repetitions="${2:?--repetitions needs a number}"; shift 2 ;;
        --repetitions=*) repetitions="${1#--repetitions=}"; shift ;;
        --no-build) do_build=0; shift ;;
        --list) list_only=1; shift ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "bench.sh: unknown option $1" >&2; exit 2 ;;
        *) selected+=("$1"); shift ;;
    esac
done
if ! [[ "$repetitions" =~ ^[1-9][0-9]*$ ]]; then echo "bench.sh: --repetitions wants a positive number" >&2; exit 2; fi

# The benchmark programs: every executable the CMake lists under bench/ define, less the helpers the table skips.
all_programs() {
    grep -ho 'add_executable([A-Za-z0-9_]*' "$here"/bench/*/CMakeLists.txt | sed 's/add_executable(//' | sort -u |
        while read -r program; do
            awk -F'\t' -v p="$program" '$1 == p && $2 == "@skip" { found = 1 } END { exit !found }' "$pairs" ||
                echo "$program"
        done
}
known=()
while read -r program; do known+=("$program"); done < <(all_programs)
programs=()
for program in "${known[@]}"; do
    if [ ${#selected[@]} -gt 0 ]; then
        keep=0
        for s in "${selected[@]}"; do [ "$s" = "$program" ] && keep=1; done
        [ "$keep" = 1 ] || continue
    fi
    if [ -n "$filter" ] && ! grep -Eq -- "$filter" <<<"$program"; then continue; fi
    programs+=("$program")
done
for s in "${selected[@]}"; do
    if ! printf '%s\n' "${known[@]}" | grep -qxF -- "$s"; then
        echo "bench.sh: no benchmark program $s under bench/" >&2
        exit 2
    fi
done
if [ ${#programs[@]} -eq 0 ]; then echo "bench.sh: no program selected" >&2; exit 2; fi
if [ "$list_only" = 1 ]; then printf '%s\n' "${programs[@]}"; exit 0; fi

# A program's settings from the table: its variants ("program" and each "program:variant" named there), and
# the value of a setting row (@args, @env, @needs) of a program or variant.
variants_of() {
    echo "$1"
    awk -F'\t' -v p="$1" 'index($1, p ":") == 1 && !seen[$1]++ { print $1 }' "$pairs"
}
setting() {
    awk -F'\t' -v p="$1" -v k="$2" '$1 == p && $2 == k { print $3 }' "$pairs" | tr '\n' ' '
}

if [ "$do_build" = 1 ]; then
    "$here/scripts/install-deps.sh"
    # The tests' support libraries (private PulseAudio, test servers, fake facade) are part of several
    # benchmarks, so the tree has the tests configured; only the benchmarks and what they need are built.
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYVANE_SANITIZE=OFF \
          -DSKYVANE_BUILD_TESTS=ON -DSKYVANE_BUILD_BENCH=ON
    if [ ${#selected[@]} -eq 0 ] && [ -z "$filter" ]; then
        cmake --build "$build" -j "$jobs" --target bench/all
    else
        cmake --build "$build" -j "$jobs" --target "${programs[@]}"
    fi
fi
if [ ! -d "$build/bin" ]; then echo "bench.sh: no build tree at $build (run without --no-build)" >&2; exit 1; fi

results="$build/bench-results/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$results"

# Nothing of the run touches the real home folder or the user's X and sound servers.
real_home="$HOME"
export HOME="$(mktemp -d "${TMPDIR:-/tmp}/skyvane-bench-home.XXXXXX")"
export XDG_RUNTIME_DIR="$HOME/run"; mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME="$HOME/config" XDG_DATA_HOME="$HOME/data" XDG_CACHE_HOME="$HOME/cache"
export TMPDIR="$HOME/tmp"; mkdir -p "$TMPDIR"
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER DBUS_SESSION_BUS_ADDRESS
# No client of the run starts a sound server of its own: there is the run's daemon, or none.
printf 'autospawn = no\n' > "$HOME/pulse-client.conf"
export PULSE_CLIENTCONFIG="$HOME/pulse-client.conf"
# Every process the run starts inherits this mark (QProcess and fork/exec keep the environment), so whatever
# still runs at the end is found, however it was started.
export SKYVANE_BENCH_RUN="skyvane-bench-run-$$-$(date +%s%N)"

xvfb_pid=""
pulse_pid=""
# The run's own X server and sound daemon are ended by cleanup, not with a program.
end_marked() {
    local left=""
    for _ in $(seq 1 100); do
        left="$(marked_processes "SKYVANE_BENCH_RUN=$SKYVANE_BENCH_RUN" "$xvfb_pid" "$pulse_pid")"
        [ -z "$left" ] && return 0
        # shellcheck disable=SC2086
        kill $left 2>/dev/null || true
        sleep 0.1
    done
    echo "bench.sh: still running after 10 s, killed:" >&2
    for pid in $left; do
        echo "  $pid: $(command_line "$pid")" >&2
        kill -9 "$pid" 2>/dev/null || true
    done
}
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
    xvfb_pid=""
    pulse_pid=""
    end_marked
    rm -rf "$HOME"
    export HOME="$real_home"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

needs=""
for program in "${programs[@]}"; do
    while read -r variant; do needs+=" $(setting "$variant" @needs | tr ',' ' ')"; done < <(variants_of "$program")
done
# Every program gets the run's X server: the Qt ones drawing offscreen take OpenGL from it too.
display_file="$HOME/xvfb-display"
start_xvfb bench.sh "$display_file"
if grep -qw pulse <<<"$needs"; then
    # A PulseAudio daemon with one null sink, as the tests' private daemon: nothing reaches a speaker.
    pulse_dir="$HOME/pulse"
    mkdir -p "$pulse_dir/run"; chmod 700 "$pulse_dir/run"
    printf 'load-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\n%s\n%s\n' "$pulse_dir" \
        'load-module module-null-sink sink_name=skyvane_bench rate=48000 channels=2' 'set-default-sink skyvane_bench' \
        > "$pulse_dir/default.pa"
    HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir/run" XDG_CONFIG_HOME="$pulse_dir/config" \
        PULSE_RUNTIME_PATH="$pulse_dir/run" PULSE_STATE_PATH="$pulse_dir/state" \
        pulseaudio -n -F "$pulse_dir/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --disable-shm=yes --log-target=stderr --log-level=warning >"$results/pulseaudio.log" 2>&1 &
    pulse_pid=$!
    for _ in $(seq 1 300); do
        [ -S "$pulse_dir/native" ] && break
        if ! kill -0 "$pulse_pid" 2>/dev/null; then echo "bench.sh: pulseaudio did not start" >&2; exit 1; fi
        sleep 0.1
    done
    if [ ! -S "$pulse_dir/native" ]; then echo "bench.sh: pulseaudio did not come up in 30 s" >&2; exit 1; fi
    pulse_server="unix:$pulse_dir/native"
fi

pin=()
if [ -n "${SKYVANE_BENCH_CPUS:-}" ]; then pin=(taskset -c "$SKYVANE_BENCH_CPUS"); fi
niceness=()
if [ -n "${SKYVANE_BENCH_NICE:-}" ]; then niceness=(nice -n "$SKYVANE_BENCH_NICE"); fi

runs=()
for program in "${programs[@]}"; do
    while read -r variant; do runs+=("$variant"); done < <(variants_of "$program")
done
n=0
for variant in "${runs[@]}"; do
    n=$((n + 1))
    program="${variant%%:*}"
    file="${variant//:/@}"
    binary="$build/bin/$program"
    if [ ! -x "$binary" ]; then
        echo "[$n/${#runs[@]}] $variant: not built" | tee -a "$results/runs.txt"
        echo "$variant	not-built	0" >> "$results/status.tsv"
        continue
    fi
    read -r -a extra <<<"$(setting "$variant" @args)"
    [ "$variant" != "$program" ] && [ ${#extra[@]} -eq 0 ] && read -r -a extra <<<"$(setting "$program" @args)"
    read -r -a envs <<<"$(setting "$variant" @env)"
    needs_here="$(setting "$variant" @needs) $(setting "$program" @needs)"
    env_args=()
    if grep -qw pulse <<<"$needs_here"; then env_args+=("PULSE_SERVER=$pulse_server"); fi
    work="$HOME/work/$file"
    mkdir -p "$work"
    echo "[$n/${#runs[@]}] $variant ..." | tee -a "$results/runs.txt"
    start=$(date +%s)
    rc=0
    (cd "$work" && exec env "${env_args[@]}" "${envs[@]}" timeout --kill-after=30 "$timeout_s" \
        "${niceness[@]}" "${pin[@]}" "$binary" --benchmark_out="$results/$file.json" --benchmark_out_format=json \
        --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true "${extra[@]}") \
        >"$results/$file.log" 2>&1 || rc=$?
    echo "    exit $rc after $(( $(date +%s) - start )) s" | tee -a "$results/runs.txt"
    echo "$variant	$rc	$(( $(date +%s) - start ))" >> "$results/status.tsv"
    # A program's helpers (servers, drivers, X servers of its own) end with it.
    end_marked
done

python3 - "$pairs" "$results" "${runs[@]}" <<'PY' | tee "$results/table.txt"
import json, math, os, re, sys

pairs_path, results = sys.argv[1], sys.argv[2]
runs = sys.argv[3:]
UNITS = {"ns": 1e-9, "us": 1e-6, "µs": 1e-6, "ms": 1e-3, "s": 1.0}

def normal(name):
    """A run name without the parts Google Benchmark adds for iterations, repeats and timing."""
    added = r"(iterations|repeats|min_time|min_warmup_time):[0-9.]+|real_time|manual_time|process_time"
    parts = [p for p in name.split("/") if not re.fullmatch(added, p)]
    return "/".join(parts)

rows, settings = [], set()
with open(pairs_path, encoding="utf-8") as f:
    for line in f:
        line = line.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) > 1 and cols[1].startswith("@"):
            continue
        if len(cols) != 6:
            print(f"bench/pairs.tsv: a row without six columns: {line!r}", file=sys.stderr)
            continue
        rows.append(dict(zip(("program", "ours", "peer", "figure", "aim", "path"), cols)))

status = {}
if os.path.exists(os.path.join(results, "status.tsv")):
    with open(os.path.join(results, "status.tsv"), encoding="utf-8") as f:
        for line in f:
            v, rc, secs = line.rstrip("\n").split("\t")
            status[v] = (rc, secs)

def load(variant):
    """Benchmarks of a run: normal name -> (entry, time unit); the median where there are repetitions."""
    path = os.path.join(results, variant.replace(":", "@") + ".json")
    out = {}
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None
    try:
        data = json.loads(text)
    except ValueError:
        # A program stopped before its end leaves its file cut short: the benchmarks it finished count.
        data = None
        end = len(text)
        while data is None:
            end = text.rfind("}", 0, end)
            if end < 0:
                return None
            try:
                data = json.loads(text[:end + 1] + "]}")
            except ValueError:
                data = None
    for b in data.get("benchmarks", []):
        key = normal(b.get("run_name", b.get("name", "")))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                out[key] = b
        elif key not in out or out[key].get("run_type") != "aggregate":
            out[key] = b
    return out

def figure(entry, metric):
    """(value, unit-in-seconds or None) of one figure of a benchmark entry."""
    if entry is None:
        return None
    if entry.get("error_occurred"):
        return ("error", entry.get("error_message", ""))
    if metric in ("time", "cpu"):
        value = entry.get("real_time" if metric == "time" else "cpu_time")
        return None if value is None else (float(value), UNITS.get(entry.get("time_unit", "ns"), 1e-9))
    if metric not in entry:
        return None
    m = re.search(r"_(ns|us|ms|s)$", metric)
    return (float(entry[metric]), UNITS[m.group(1)] if m else None)

def show(fig):
    if fig is None:
        return "not reported"
    value, unit = fig
    if value == "error":
        return "error: " + unit
    if unit is None:
        return f"{value:.4g}"
    seconds = value * unit
    for name, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if abs(seconds) >= scale or name == "ns":
            return f"{seconds / scale:.3g} {name}"

def check(aim, ours, peer):
    """(met, ratio) for an aim; met is None when it cannot be judged."""
    ratio = None
    if ours and peer and ours[0] != "error" and peer[0] != "error":
        a = ours[0] * (ours[1] or 1.0)
        b = peer[0] * (peer[1] or 1.0)
        if (ours[1] is None) == (peer[1] is None) and b != 0:
            ratio = a / b
    if aim.strip() == "-":
        return None, ratio
    met = True
    for part in aim.split(","):
        part = part.strip()
        m = re.fullmatch(r"x(>=)?([0-9.]+)", part)
        if m:
            if ratio is None:
                return None, ratio
            met = met and (ratio >= float(m.group(2)) if m.group(1) else ratio <= float(m.group(2)) * (1 + 1e-9))
            continue
        m = re.fullmatch(r"(\+)?(<=|<|>=|>)([0-9.]+)\s*(ns|us|µs|ms|s)?", part)
        if not m or not ours or ours[0] == "error":
            return None, ratio
        limit = float(m.group(3))
        # ours alone, or ours less the peer; in seconds for a time, else as the counter is
        value = ours[0] * (ours[1] or 1.0)
        if m.group(1):
            if not peer or peer[0] == "error" or (ours[1] is None) != (peer[1] is None):
                return None, ratio
            value -= peer[0] * (peer[1] or 1.0)
        if ours[1] is not None:
            value /= UNITS[m.group(4)] if m.group(4) else ours[1]
        elif m.group(4):
            return None, ratio
        op = m.group(2)
        ok = {"<": value < limit, "<=": value <= limit, ">": value > limit, ">=": value >= limit}[op]
        met = met and ok
    return met, ratio

table = []
for variant in runs:
    program = variant
    benches = load(variant)
    rc, secs = status.get(variant, ("?", "?"))
    if benches is None:
        why = "not built" if rc == "not-built" else f"no results (exit {rc}; see {variant.replace(':', '@')}.log)"
        table.append((variant, why, "", "", "", ""))
        continue
    if rc not in ("0", "?"):
        table.append((f"{variant}: exit {rc} after {secs} s, the benchmarks it finished", "", "", "", "", ""))
    used = set()
    for row in (r for r in rows if r["program"] == variant):
        ours_metric, _, peer_metric = row["figure"].partition("|")
        peer_metric = peer_metric or ours_metric
        if "*" in row["ours"]:
            prefix, _, suffix = row["ours"].partition("*")
            pattern = re.compile(re.escape(prefix) + "(.*)" + re.escape(suffix) + "$")
            matches = [(name, m.group(1)) for name in benches for m in [pattern.match(name)] if m]
        else:
            matches = [(row["ours"], None)]
        if not matches:
            table.append((f"{variant}: {row['path']}", f"{row['ours']} not in the run", "", "", row["aim"], "n/a"))
            continue
        for name, star in matches:
            peer_name = row["peer"]
            if peer_name == "=":
                peer_name = name
            elif star is not None and "*" in peer_name:
                peer_name = peer_name.replace("*", star, 1)
            ours = figure(benches.get(name), ours_metric)
            peer = figure(benches.get(peer_name), peer_metric) if peer_name != "-" else None
            used.add(name)
            if peer_name != "-":
                used.add(peer_name)
            met, ratio = check(row["aim"], ours, peer)
            path = row["path"] + (" " + star if star is not None else "")
            if name not in benches:
                ours_text = f"{name} not in the run"
            else:
                ours_text = show(ours)
            if peer_name == "-":
                peer_text = ""
            else:
                peer_text = show(peer) if peer_name in benches else f"{peer_name} not in the run"
            # the ratio, or the difference where the aim is about what ours adds to the peer
            if "+" in row["aim"] and ours and peer and ours[0] != "error" and peer[0] != "error" and \
                    (ours[1] is None) == (peer[1] is None):
                base = ours[1] or 1.0
                compared = show((ours[0] - peer[0] * (peer[1] or 1.0) / base, ours[1]))
                compared = compared if compared.startswith("-") else "+" + compared
            else:
                compared = "" if ratio is None else f"{ratio:.3g}x"
            table.append((f"{variant}: {path}", ours_text, peer_text, compared,
                          "" if row["aim"] == "-" else row["aim"],
                          "" if row["aim"] == "-" else ("met" if met else "MISSED" if met is False else "n/a")))
    for name in benches:
        if name in used:
            continue
        table.append((f"{variant}: {name}", show(figure(benches[name], "time")), "", "", "", ""))

head = ("path", "ours", "peer", "ratio/diff", "aim", "met")
widths = [max(len(str(r[i])) for r in table + [head]) for i in range(len(head))]
widths[0] = min(widths[0], 96)
def line(r):
    cells = (str(c)[:widths[i]].ljust(widths[i]) if i == 0 else str(c).ljust(widths[i]) for i, c in enumerate(r))
    return "  ".join(cells).rstrip()
print(line(head))
print("  ".join("-" * w for w in widths))
for r in table:
    print(line(r))
missed = sum(1 for r in table if r[5] == "MISSED")
met = sum(1 for r in table if r[5] == "met")
print(f"\n{met} aims met, {missed} missed; results in {results}")
PY

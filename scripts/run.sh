#!/usr/bin/env bash
# Builds Skyvane in Release, starts the local test service and opens the program against it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${SKYVANE_RUN_BUILD_DIR:-$here/build-release}"

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYVANE_BUILD_TESTS=OFF -DSKYVANE_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

# The local service does not exist yet; the program starts on its own.
exec "$build/bin/Skyvane" "$@"

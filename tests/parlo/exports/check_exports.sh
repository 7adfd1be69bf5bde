#!/usr/bin/env bash
# Compares the symbols a shared library exports with the list it is meant to export.
# Usage: check_exports.sh <nm> <library> <expected list>
set -euo pipefail
nm="$1" library="$2" expected="$3"
actual="$("$nm" -D --defined-only -C "$library" | sed -E 's/^[0-9a-fA-F]+ [A-Za-z] //' | LC_ALL=C sort -u)"
wanted="$(grep -v '^#' "$expected" | LC_ALL=C sort -u)"
if [ "$actual" != "$wanted" ]; then
    echo "exported symbols of $library differ from $expected:"
    diff <(echo "$wanted") <(echo "$actual") | sed -e 's/^</missing:   /' -e 's/^>/unexpected:/' | grep -v '^[0-9]' || true
    exit 1
fi
echo "$(echo "$actual" | wc -l) exported symbols, as listed"

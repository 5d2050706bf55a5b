#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks, and runs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DVELMO_BUILD_BENCH=ON
build="${BUILD_DIR:-$root/build}"
for b in "$build"/bench/bench_*; do
    [ -x "$b" ] && "$b"
done

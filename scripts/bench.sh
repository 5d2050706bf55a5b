#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks, and runs them: the transfer's and the
# upload's pacing, then the editor's start-up, memory and idling under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DVELMO_BUILD_BENCH=ON
build="${BUILD_DIR:-$root/build}"
for b in "$build"/bench/bench_*; do
    [ -x "$b" ] && "$b"
done
app="$build/source/TesselVelmo_artefacts/RelWithDebInfo/Tessel Velmo"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/bench/bench_editor.sh" "$app"

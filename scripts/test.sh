#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, a case per process, as many side by
# side as there are cores. Arguments go to ctest (e.g. -R gui. or -j1).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" "$@"

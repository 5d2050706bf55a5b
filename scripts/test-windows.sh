#!/usr/bin/env bash
# Cross-builds for Windows (scripts/build-windows.sh) and runs the model, simulator and CLI
# suites under Wine, each case a CTest test of its own, in a throw-away Wine prefix. Installs
# Wine when it is missing. Arguments go to ctest (e.g. -R model.Transfer or -j1).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BUILD_WINDOWS_DIR:-$root/build-windows}"

# Before the build: CMake finds Wine to run the tests through it.
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends wine wine64
fi

"$root/scripts/build-windows.sh" --target velmo model_tests store_quit_tests

# Quiet (no debug channels, no offer to install .NET or Gecko), 64-bit only, and private: the
# prefix lives in a folder of its own under the build folder and goes at the end.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
WINEPREFIX="$(mktemp -d "$out/wine-prefix.XXXXXX")"
export WINEPREFIX
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wine wineboot --init >/dev/null 2>&1
wineserver -w

cd "$out"
ctest --output-on-failure -j"$(nproc)" "$@"

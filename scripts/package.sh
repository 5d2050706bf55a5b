#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package build/tessel-velmo_*.deb
# (or in $BUILD_DIR), then checks it with lintian. Install it with
#     sudo apt-get install ./build/tessel-velmo_1.18_amd64.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "$build" && cpack -G DEB -B "$build" >/dev/null)
rm -rf "$build/_CPack_Packages"
deb="$(ls "$build"/tessel-velmo_*.deb)"
lintian --fail-on error "$deb"
echo "$deb"

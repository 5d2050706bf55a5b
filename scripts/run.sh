#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor. Extra arguments go to the editor,
# e.g. scripts/run.sh --simulate "Tessel 4". Without a display it starts one with Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
app="${BUILD_DIR:-$root/build}/source/TesselVelmo_artefacts/RelWithDebInfo/Tessel Velmo"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$app" "$@"
fi
exec "$app" "$@"

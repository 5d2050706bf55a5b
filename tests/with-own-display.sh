#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280 x 1024, 24 bit), so that tests run side by
# side never see each other's windows, focus or keys. The server picks a free display number
# itself (-displayfd), which two wrappers started at the same moment cannot both take, as they
# can with xvfb-run -a. The server goes when the command ends; the command's exit status is kept.
set -uo pipefail
displayFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$displayFile"' EXIT
# The number is written once the server accepts connections.
while [ ! -s "$displayFile" ]; do
    kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
done
DISPLAY=":$(head -n1 "$displayFile")" "$@"

#!/usr/bin/env bash
# One whole online upgrade with the given velmo: a firmware server on 127.0.0.1 (a free port)
# serves a list and an image, and `velmo upgrade --online --simulate "Tessel 4"` must
# end with the simulated unit's `sim: flashed` line.
set -euo pipefail
velmo="$1"
folder="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$folder"
}
trap cleanup EXIT

mkdir -p "$folder/images"
head -c 20000 /dev/urandom > "$folder/images/tessel4_110.bin"
digest="$(sha256sum "$folder/images/tessel4_110.bin" | cut -c1-64)"
echo "<firmwares><firmware pid=\"102\" name=\"Tessel 4\" version=\"1.10\" fw=\"images/tessel4_110.bin\" sha256=\"$digest\"/></firmwares>" > "$folder/firmware.xml"

python3 -u -m http.server --bind 127.0.0.1 --directory "$folder" 0 > "$folder/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 1 200); do
    port="$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$folder/server.log")"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the firmware server did not start:"; cat "$folder/server.log"; exit 1; } >&2

status=0
QAVLO_FIRMWARE_URL="http://127.0.0.1:$port/" VELMO_SETTINGS_ROOT="$folder/settings" \
    "$velmo" upgrade --online --simulate "Tessel 4" > "$folder/upgrade.log" 2>&1 || status=$?
# The progress bars redraw in place; only the lines that end are of interest.
tr '\r' '\n' < "$folder/upgrade.log" | grep -v '^\(Downloading\|Connecting\|Erasing\|Installing\|Resetting\)' || true
if [ "$status" -ne 0 ] || ! tail -n1 "$folder/upgrade.log" | grep -q "^sim: flashed bytes="; then
    echo "the online upgrade did not end with the unit's sim: flashed line (exit $status)" >&2
    exit 1
fi

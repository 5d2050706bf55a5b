#!/usr/bin/env bash
# velmo.exe upgrade under Wine holds the console's Ctrl+C during a flash as velmo holds SIGINT on
# Linux: Wine hands a SIGINT to a console program as a Ctrl+C event. One Ctrl+C during the writes
# warns and the flash completes; a second within five seconds stops the upload with exit code 130
# and prints the command that flashes the unit again, quoted for Windows' shells. The history
# says which ended how. Runs in the Wine prefix that scripts/test-windows.sh made; the one
# argument is velmo.exe.
set -uo pipefail
velmo="$1"
work="$(mktemp -d "${WINEPREFIX:?needs the Wine prefix of scripts/test-windows.sh}/ctrl-c-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; echo "--- velmo's standard error:" >&2; tr '\r' '\n' <"$work/err" | grep -v '^[A-Z][a-z]*\.\.\. ' >&2; exit 1; }

# An image of 80 blocks: the writes take some twenty seconds, time enough to be interrupted in.
# The name has a blank, which the printed command must quote.
image="$work/new fw.bin"
head -c 40000 /dev/urandom >"$image"
export VELMO_SETTINGS_ROOT
VELMO_SETTINGS_ROOT="$(winepath -w "$work")"
windowsImage="$(winepath -w "$image")"

# Starts the upgrade on a simulated Tessel 4 and waits for the first blocks to go out.
startUpgrade() {
    wine "$velmo" upgrade "$windowsImage" --simulate "Tessel 4" >"$work/out" 2>"$work/err" &
    upgrade=$!
    for _ in $(seq 1 600); do
        grep -q 'Installing\.\.\.  \[#' "$work/err" && return 0
        kill -0 "$upgrade" 2>/dev/null || fail "velmo ended before the writes began"
        sleep 0.1
    done
    fail "the writes did not begin"
}
warned() { grep -q 'Press Ctrl+C again within 5 seconds to stop anyway\.' "$work/err"; }

startUpgrade
kill -INT "$upgrade"
wait "$upgrade"
status=$?
[ "$status" -eq 0 ] || fail "one Ctrl+C: exit code $status, not 0"
warned || fail "one Ctrl+C: no warning"
grep -q '^Your firmware has been upgraded!' "$work/out" || fail "one Ctrl+C: the flash did not complete: $(cat "$work/out")"
grep -q '^sim: flashed bytes=40448 ' "$work/out" || fail "one Ctrl+C: the unit was not flashed: $(cat "$work/out")"

startUpgrade
kill -INT "$upgrade"
for _ in $(seq 1 50); do warned && break; sleep 0.1; done
kill -INT "$upgrade"
wait "$upgrade"
status=$?
[ "$status" -eq 130 ] || fail "two Ctrl+C: exit code $status, not 130"
grep -q '^sim: flashed' "$work/out" && fail "two Ctrl+C: the unit was flashed all the same"
grep -qF "    velmo upgrade \"$windowsImage\" --pid 102" "$work/err" || fail "two Ctrl+C: no command to flash the unit again"

wine "$velmo" history >"$work/history" 2>&1 || fail "velmo history failed: $(cat "$work/history")"
tr -d '\r' <"$work/history" | grep -q 'Your firmware has been upgraded!' || fail "the history lacks the completed flash: $(cat "$work/history")"
tr -d '\r' <"$work/history" | grep -q 'interrupted' || fail "the history lacks the stopped flash: $(cat "$work/history")"
echo "one Ctrl+C warned and the flash completed; a second stopped it with exit code 130 and the command to flash again; the history has both"

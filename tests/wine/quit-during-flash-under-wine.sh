#!/usr/bin/env bash
# The editor's Windows build under Wine, asked to close while its wizard flashes a simulated
# Tessel 4 with an image that Windows' own URL code fetched from a firmware server: the close
# box and a log-off are refused with the box the Linux editor shows, Alt+F4 goes to the wizard,
# which stays, the flash completes with the served image, and afterwards a close quits.
# Runs on a display of its own (tests/with-own-display.sh), in a Wine prefix of its own made
# inside the one scripts/test-windows.sh made: its log-off asks every window of the Wine session,
# and Wine ends each program that agrees, so it must not share a session with other cases. The
# one argument is the editor's .exe.
set -uo pipefail
editor="$1"
tests="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${WINEPREFIX:?needs the Wine prefix of scripts/test-windows.sh}/quit-test.XXXXXX")"
# A window manager without key bindings, so that Alt+F4 reaches the program as on Windows, where
# the system turns it into a request to close; openbox's own binding would close from outside.
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/></openbox_config>
EOF
openbox --sm-disable --config-file "$work/rc.xml" >/dev/null 2>&1 &
windowManager=$!
app=""
server=""
cleanUp() {
    # Before the display goes, so that neither leaves complaining of a lost X connection.
    [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wineserver -k 2>/dev/null
    kill "$windowManager" 2>/dev/null && wait "$windowManager" 2>/dev/null
    rm -rf "$work"
}
trap cleanUp EXIT
WINEPREFIX="$work/prefix"
export WINEPREFIX
wine wineboot --init >/dev/null 2>&1

# What the screen showed goes beside the case's folder, for a person to look at.
fail() {
    echo "FAILED: $*" >&2; echo "--- the editor's output:" >&2; cat "$work/output" >&2
    import -window root "$work.failed.png" 2>/dev/null && echo "--- the screen: $work.failed.png" >&2
    exit 1
}

# Waits for a condition, asked every half second, up to a limit in seconds (two minutes unless
# given): Wine on a busy machine can take long to start a program.
waitFor() {
    local tries=240
    if [[ "$1" =~ ^[0-9]+$ ]]; then tries=$(($1 * 2)); shift; fi
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.5
    done
}
windowTitled() { window="$(xdotool search --name "^$1\$" 2>/dev/null | head -n1)"; [ -n "$window" ]; }
noWindowTitled() { ! xdotool search --name "^$1\$" >/dev/null 2>&1; }
running() { kill -0 "$app" 2>/dev/null; }

# The server, on this side, with an image of 118 blocks (near the most a unit takes): the
# writes take some thirty seconds.
mkdir -p "$work/served/images"
head -c 60000 /dev/urandom >"$work/served/images/t4_200.bin"
cat >"$work/served/firmware.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<firmwares><firmware pid="102" name="Tessel 4" version="2.00" fw="images/t4_200.bin"/></firmwares>
EOF
# The unit gets the image in whole blocks of 512 bytes, padded with zeros.
cp "$work/served/images/t4_200.bin" "$work/padded"
truncate -s 60416 "$work/padded"
flashed="sim: flashed bytes=60416 sha256=$(sha256sum "$work/padded" | cut -d' ' -f1)"
exec {serverOut}< <(exec python3 "$tests/firmware_server.py" serve "$work/served")
server=$!
read -r -t 30 port <&"$serverOut" || fail "the firmware server did not start"

mkdir -p "$work/settings"
QAVLO_FIRMWARE_URL="http://127.0.0.1:$port/" VELMO_SETTINGS_ROOT="$(winepath -w "$work/settings")" \
    wine "$editor" --simulate "Tessel 4" >"$work/output" 2>&1 &
app=$!
waitFor windowTitled 'Tessel Velmo V[0-9.]*' || fail "no editor window appeared"
editorWindow="$window"

# Firmware Upgrade, past its warning, opens the wizard; A (automatic mode) and Connect start the
# run, which fetches the list and the image and flashes the unit without further questions.
openWizard() {
    windowTitled 'Firmware Upgrade' && return 0
    if windowTitled 'Firmware Upgrader about to start'; then
        xdotool windowactivate --sync "$window" key Return
    else
        xdotool mousemove --window "$editorWindow" 112 441 click 1
    fi
    sleep 1
    windowTitled 'Firmware Upgrade'
}
waitFor openWizard || fail "the wizard did not open"
wizard="$window"
xdotool windowactivate --sync "$wizard" key a
xdotool mousemove --window "$wizard" 62 102 click 1
waitFor windowTitled 'Firmware Upgrade: Tessel 4' || fail "the automatic run did not start"

# A colour in a window's own image, as "r g b", at x,y from its top left.
pixel() { import -window "$1" "$work/shot.png" 2>/dev/null &&
          convert "$work/shot.png" -format "%[fx:int(255*p{$2}.r)] %[fx:int(255*p{$2}.g)] %[fx:int(255*p{$2}.b)]" info:; }
# The bar covers the upload from 80 % to 100 % and spans x = 40 to 474; 84 % is some way into
# the writes. It fills in sky blue.
writing() { [ "$(pixel "$wizard" 404,48)" = "135 206 235" ]; }
waitFor writing || fail "the writes did not begin (bar at 84 %: $(pixel "$wizard" 404,48))"
grep -q '^sim: flashed' "$work/output" && fail "the flash was over before the first request to close"

refusal() { windowTitled 'Tessel Velmo' && running; }
boxes() { xdotool search --name '^Tessel Velmo$' 2>/dev/null | wc -l; }
# Asks the window manager to close the editor, as its close box does (Wine hands the request on
# to the window as the system menu's Close).
askToClose() { python3 "$tests/ask-to-close.py" "$editorWindow" >/dev/null; }

# Alt+F4 over the editor: while the wizard runs modally, Windows gives the keys to the wizard,
# whose close waits for the flash, as on Linux.
xdotool windowactivate "$editorWindow" 2>/dev/null
sleep 1
xdotool key alt+F4
sleep 2
running || fail "Alt+F4 during the flash ended the editor"
windowTitled 'Firmware Upgrade.*: Tessel 4' || fail "Alt+F4 during the flash closed the wizard"
# The close box: refused, with the box that says why.
askToClose || fail "could not ask the window manager to close the editor"
waitFor 30 refusal || fail "the close box during the flash: no refusal, or the editor ended"
# A log-off: Windows asks every window whether the session may end, and the answer is no. Each
# window asks the editor to quit, and the one box stays the one.
wine wineboot --end-session >/dev/null 2>&1
status=$?
[ "$status" -ne 0 ] || fail "the log-off during the flash was allowed"
sleep 2
running || fail "the log-off during the flash ended the editor"
[ "$(boxes)" -eq 1 ] || fail "after the close box and a log-off, $(boxes) boxes titled Tessel Velmo"
grep -q '^sim: flashed' "$work/output" && fail "the flash was over before the last request to close; the test shows nothing"

flashedAsServed() { grep -qF "$flashed" "$work/output"; }
waitFor flashedAsServed || fail "the unit was not flashed with the served image"
# The refusal does not outlive the flash it speaks of.
waitFor 30 noWindowTitled 'Tessel Velmo' || fail "the refusal stayed after the flash"
# Automatic mode goes on to the next unit, which the simulation offers at once: a close is
# refused while one is flashed and quits between two, with the wizard still open. It is asked
# for until it works.
quits() {
    askToClose
    sleep 2
    ! running
}
waitFor 120 quits || fail "the close box after the flash did not quit the editor"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "the editor ended with exit code $status"
echo "during the flash Alt+F4 went to the wizard, which stayed; the close box and a log-off were refused with one box; the unit got the served image; between units the close box quit"

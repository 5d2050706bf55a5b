#!/usr/bin/env bash
# The editor's Windows build under Wine, driven from the X display Wine draws on, as a person
# would: its window opens at the size it has on Linux, paints the keyboard, paints again after
# a click (Wine lacks the vertical-blank wait JUCE paints on), "Send Data" reaches a simulated
# unit, "Load File" opens a file dialog, a second start hands over to it, and the window follows
# the display's scale unless VELMO_SCALE replaces it. Runs on a display of its own
# (tests/with-own-display.sh) in the Wine prefix that scripts/test-windows.sh made; the one
# argument is the editor's .exe.
set -uo pipefail
editor="$1"
work="$(mktemp -d "${WINEPREFIX:?needs the Wine prefix of scripts/test-windows.sh}/editor-test.XXXXXX")"
openbox >/dev/null 2>&1 &
windowManager=$!
app=""
dpiChanged=""
cleanUp() {
    # Before the display goes, so that neither leaves complaining of a lost X connection.
    [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
    kill "$windowManager" 2>/dev/null && wait "$windowManager" 2>/dev/null
    [ -n "$dpiChanged" ] && wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanUp EXIT

fail() { echo "FAILED: $*" >&2; echo "--- the editor's output:" >&2; cat "$work/output" >&2; exit 1; }

# Waits for a condition, asked every half second, up to a generous limit: Wine on a busy machine
# can take long to start a program.
waitFor() {
    local tries=240
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.5
    done
}

editorWindow() { window="$(xdotool search --name '^Tessel Velmo V[0-9.]*$' 2>/dev/null | head -n1)"; [ -n "$window" ]; }
# Starts the editor with a simulated Tessel 4, with the environment given as NAME=VALUE
# arguments, and waits for its window. Each start keeps its settings in a folder of its own, so
# that it is an editor in its own right even while the one before still lets go of its
# single-instance lock.
starts=0
startEditor() {
    starts=$((starts + 1))
    mkdir -p "$work/settings-$starts"
    env "$@" VELMO_SETTINGS_ROOT="$(winepath -w "$work/settings-$starts")" wine "$editor" --simulate "Tessel 4" >"$work/output" 2>&1 &
    app=$!
    windowOrEnded() { editorWindow || ! kill -0 "$app" 2>/dev/null; }
    waitFor windowOrEnded || fail "no editor window appeared"
    if ! editorWindow; then
        wait "$app"
        local status=$?
        app=""
        fail "the editor ended (exit code $status) before its window appeared"
    fi
}
stopEditor() {
    kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
    app=""
    noEditorWindow() { ! editorWindow; }
    waitFor noEditorWindow || fail "the editor's window stayed after its process ended"
}
startEditor

# The size of the Linux editor's fixed window.
atLinuxSize() { xdotool getwindowgeometry "$window" | grep -q 'Geometry: 979x473'; }
waitFor atLinuxSize || fail "the window is not 979x473: $(xdotool getwindowgeometry "$window")"

# A colour in the window's own image, as "r g b", at x,y from its top left.
pixel() { import -window "$window" "$work/shot.png" 2>/dev/null &&
          convert "$work/shot.png" -format "%[fx:int(255*p{$1}.r)] %[fx:int(255*p{$1}.g)] %[fx:int(255*p{$1}.b)]" info:; }
isLight() { local r g b; read -r r g b < <(pixel "$1"); [ "${b:-0}" -gt 220 ] && [ "$r" -gt 220 ] && [ "$g" -gt 220 ]; }
isDark() { local r g b; read -r r g b < <(pixel "$1"); [ -n "${b:-}" ] && [ "$r" -lt 90 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; }
# A white key and the black key beside it on the Tessel 4's keyboard.
keyboardPainted() { isLight 300,250 && isDark 290,180; }
waitFor keyboardPainted || fail "the keyboard was not painted (white key $(pixel 300,250), black key $(pixel 290,180))"

# The row of message lists under the keyboard, as a checksum of its pixels.
listsRow() { import -window "$window" "$work/shot.png" 2>/dev/null && convert "$work/shot.png" -crop 700x30+260+385 +repage rgb:- | md5sum; }
before="$(listsRow)"
# A click on the "R" button selects it: the lists fill with its message, and the button lights.
clickAt() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
clickAt 47 74
repainted() { [ "$(listsRow)" != "$before" ]; }
waitFor repainted || fail "the window did not change after a click on a control"

clickAt 589 441
sent() { grep -q '^sim: transfer messages=' "$work/output"; }
waitFor sent || fail "Send Data did not reach the simulated unit"

# "Load File" opens Windows' own file dialog, titled as on Linux; Escape closes it. Return first
# dismisses the box that says the mapping was sent.
# Keys go through the X server to the focused window, never as events sent to one window
# (xdotool key --window): an Escape sent so to the dialog, which goes at the press, came back
# in one start out of three as a held-down Escape to the next editor once it had the focus,
# and Escape quits the editor.
boxTitled() { xdotool search --name "^$1\$" >/dev/null 2>&1; }
noBoxTitled() { ! boxTitled "$1"; }
xdotool key Return
clickAt 695 441
waitFor boxTitled "Load Mapping" || fail "Load File opened no dialog titled Load Mapping"
chooser="$(xdotool search --name '^Load Mapping$' | head -n1)"
xdotool windowactivate --sync "$chooser" key Escape
waitFor noBoxTitled "Load Mapping" || fail "Escape left the file dialog open"

# A second start with the same settings hands its command line to the running editor and ends,
# leaving the one window.
env VELMO_SETTINGS_ROOT="$(winepath -w "$work/settings-1")" timeout 120 wine "$editor" --simulate "Tessel 4" >"$work/second" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "a second start ended with exit code $status: $(cat "$work/second")"
[ "$(xdotool search --name '^Tessel Velmo V[0-9.]*$' | wc -l)" -eq 1 ] || fail "a second start left $(xdotool search --name '^Tessel Velmo V[0-9.]*$' | wc -l) editor windows"
kill -0 "$app" 2>/dev/null || fail "the running editor ended at a second start"
stopEditor

# HiDPI: Windows' scale for the display, here 125 % (120 dots per inch), is JUCE's own and stays
# unless VELMO_SCALE replaces it. Wine reads it when a program starts.
# The window is found again each time: Wine may replace the X window of a new one as it settles.
geometry() { editorWindow && xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
# Within a pixel of W x H: a scale that is not a whole number rounds either way.
sizeNear() {
    local w h
    IFS=x read -r w h < <(geometry)
    [ -n "${h:-}" ] && [ $((w - $1)) -ge -1 ] && [ $((w - $1)) -le 1 ] && [ $((h - $2)) -ge -1 ] && [ $((h - $2)) -le 1 ]
}
dpiChanged=yes
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1 || fail "could not set the display's dots per inch"
startEditor
waitFor sizeNear 1224 591 || fail "at 125 % the window is $(geometry), not about 1224x591"
stopEditor
startEditor VELMO_SCALE=1
waitFor sizeNear 979 473 || fail "with VELMO_SCALE=1 at 125 % the window is $(geometry), not about 979x473"
stopEditor

echo "the window opened at 979x473, painted the keyboard and the change a click made, Send Data reached the unit, Load File opened a file dialog, a second start handed over and ended, and the window followed the display's 125 % unless VELMO_SCALE said otherwise"

#!/usr/bin/env bash
# Cross-builds for Windows (scripts/build-windows.sh) and runs the model, simulator and CLI
# suites under Wine, each case a CTest test of its own, and the editor on a display of its own
# (wine.EditorOpensPaintsAndSends), in a throw-away Wine prefix. Installs
# Wine when it is missing. Arguments go to ctest (e.g. -R model.Transfer or -j1).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BUILD_WINDOWS_DIR:-$root/build-windows}"

# Before the build: CMake finds Wine to run the tests through it. The editor's test drives it
# on a display of its own with a window manager, X tools and ImageMagick.
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null || ! command -v Xvfb >/dev/null \
    || ! command -v openbox >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends wine wine64 xvfb openbox xdotool imagemagick
fi

"$root/scripts/build-windows.sh" --target velmo TesselVelmo model_tests store_quit_tests gui_tests

# Quiet (no debug channels, no offer to install .NET or Gecko), 64-bit only, and private: the
# prefix lives in a folder of its own under the build folder and goes at the end.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
WINEPREFIX="$(mktemp -d "$out/wine-prefix.XXXXXX")"
export WINEPREFIX
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wine wineboot --init >/dev/null 2>&1
wineserver -w
# Wine's server and services start with the first Windows program of a run and keep what it
# inherited open, its output included: the case that started them would hold its place in ctest
# until the end, so that only one case ran at a time. A console that waits for input that never
# comes starts them here, with nothing of ctest's, and keeps them for the whole run; with them
# Wine's desktop, on a display of the console's own that lasts as long (without a display the
# desktop has no screen, and JUCE's windows then failed).
exec {wineKeeper}> >(exec "$root/tests/with-own-display.sh" wine cmd.exe >/dev/null 2>&1)

# Cases that cannot pass under Wine yet, each with its reason; the README lists them too. They
# are left out by name, and the run says so first.
not_under_wine=(
    "model.Cli.UsageAndLoadErrors|expects a Linux path in velmo's message (/no/such/file.velmo), which Windows shows as Z:\\no\\such\\file.velmo"
    "model.Cli.FailuresAreOneLineWithTheirExitCode|the same, for /nonexistent"
    "model.MidiSystem.TheSystemBackendFindsNoSequencerWhereThereIsNone|Linux's ALSA sequencer: Windows always has its MIDI service"
    "model.SimSha256.AgreesWithSha256sum|runs Linux's sha256sum"
    "model.StoreSettings.FolderFollowsTheUserAndXdgConfigHome|Linux's XDG rules; on Windows JUCE keeps the file in the common folder (C:\\ProgramData\\QavloAudio\\TSL)"
    "model.Sheets.SheetRefusesWhatItCannotUseAndLeavesNoFileBehind|expects Linux's words for the error (Not a directory); Windows says Path not found"
    "model.FirmwareList.SaysWhyNoListCame|a silent server: Wine's InternetCloseHandle leaves a read blocked on the socket in another thread waiting for ever (Windows ends it), so the cancel behind the time-outs never returns"
    "model.FirmwareDownload.FailsWithoutAWholeImage|the same, for a server that stops sending"
    "model.FirmwareDownload.NeitherASilentServerNorACancelLeavesAnImage|the same, for a silent server and a cancel"
    "gui.ListeningEditor.ToolWindowsSleepOpenAndClosed|the sleeping peer is the X11 peer's; on Windows every window has JUCE's own peer, which paints when Windows asks and has no timer of its own to stop"
    "gui.OwnedDialogs.EveryKindBelongsToTheWindowItOpensOver|reads the owner the program gives a dialog on X11 (WM_TRANSIENT_FOR); on Windows the program gives none and leaves the window to JUCE, so the answer is always none"
    "gui.OwnedDialogs.BoxesOpenedInsideAModalWindowBelongToIt|the same, for boxes opened from the wizard"
    "gui.Polish.AClosedListLeavesNothingPaintedOverTheEditor|looks at the screen with Linux's xdotool and ImageMagick's import from inside the test, which a Windows program cannot start"
)
exclude=""
for entry in "${not_under_wine[@]}"; do
    echo "Not run under Wine: ${entry%%|*}: ${entry#*|}" >&2
    name="${entry%%|*}"
    exclude="${exclude:+$exclude|}^${name//./\\.}\$"
done

# The download cases' firmware servers are Linux's python3, which a Windows program cannot
# start: a launcher on this side starts one for each case that connects to it (its port is
# the one line it prints), in folders under the prefix that the cases reach through drive Z:.
exec {launcherOut}< <(exec python3 "$root/tests/firmware_server.py" launcher "$WINEPREFIX/firmware-servers")
launcher=$!
trap 'kill "$launcher" 2>/dev/null; wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
read -r -t 30 VELMO_FIRMWARE_LAUNCHER_PORT <&"$launcherOut" || { echo "The tests' firmware server launcher did not start." >&2; exit 1; }
export VELMO_FIRMWARE_LAUNCHER_PORT

# On an X display of their own, as a Windows program always has a desktop: without one Wine
# makes no windows, and JUCE reaches its message thread from other threads through a hidden
# window. Its posts then went to the posting thread itself and were lost: timers never ticked,
# the single-instance hand-over never arrived and `velmo ports` never ended.
cd "$out"
"$root/tests/with-own-display.sh" ctest --output-on-failure -j"$(nproc)" -E "$exclude" "$@"

# velmo.exe against the Linux velmo on the same generated inputs; the Linux build's velmo is
# built first (only that target) when it is missing or out of date.
linux_build="${BUILD_DIR:-$root/build}"
[ -f "$linux_build/CMakeCache.txt" ] || cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux_build" -j"$(nproc)" --target velmo
echo "== velmo.exe against Linux's velmo" >&2
"$root/tests/wine/compare_velmo.py" --linux "$linux_build/cli/velmo_artefacts/RelWithDebInfo/velmo" \
    --windows "$out/cli/velmo_artefacts/RelWithDebInfo/velmo.exe" --work "$WINEPREFIX.compare"
rm -rf "$WINEPREFIX.compare"

echo "== the installer" >&2
setup="$("$root/scripts/package-windows.sh")"
"$root/tests/wine/installer_test.sh" "$setup" "$(sed -n 's/^project(TesselVelmo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" "$out"

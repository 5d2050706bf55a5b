#!/bin/sh
# Portable code names no platform: what only Linux or only Windows needs lives in
# platform/linux/ or platform/windows/, behind a portable header in platform/. This fails,
# naming file and line, when a portable file includes a window system's, ALSA's, POSIX's or
# Windows' own headers, or asks which platform it is built for.
# Usage: portable-sources.sh [source tree]; the tree holding this script by default.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# Files that must keep a platform test, each with its reason. Keep this list short.
allowed='
source/gui/MainApp.cpp JUCE declares MenuBarModel::setMacMainMenu on macOS only.
'

headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([Xx]11/|alsa/|[Ww]indows\.h|WindowsHeaders\.h|winsock|ws2|shlobj|signal\.h|csignal|unistd\.h|fcntl\.h|poll\.h|pthread\.h|sys/|juce_[a-z_]+/native/)'
platformTests='JUCE_(LINUX|WINDOWS|BSD|MAC|IOS|ANDROID)|_WIN32|_WIN64|__linux__|__unix__|__APPLE__|JUCE_GUI_BASICS_INCLUDE_XHEADERS'

files=$( { find source sim cli modules -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) 2>/dev/null
           find platform -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \); } | sort)
[ -n "$files" ] || { echo "No portable sources found under $root." >&2; exit 2; }

found=$(for f in $files; do
            case "$allowed" in *"
$f "*) continue ;; esac
            grep -nE "$headers|$platformTests" "$f" /dev/null
        done)
if [ -n "$found" ]; then
    echo "Platform code outside platform/linux/ and platform/windows/:"
    echo "$found"
    exit 1
fi
echo "Portable code includes no platform headers and tests no platform."

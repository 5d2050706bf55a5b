#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, runs velmo.exe --version from where it went,
# uninstalls silently and checks that nothing of ours is left: no file, no Start-menu entry, no
# key in Add/Remove Programs. It makes a Wine prefix of its own under FOLDER, so that nothing the
# other tests left there counts, and removes it at the end.
# Usage: installer_test.sh SETUP.exe EXPECTED-VERSION FOLDER
set -euo pipefail
setup="$1"
version="$2"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
WINEPREFIX="$(mktemp -d "$(cd "$3" && pwd)/wine-installer.XXXXXX")"   # Wine wants it absolute
export WINEPREFIX
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wine wineboot --init >/dev/null 2>&1
wineserver -w

drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Tessel Velmo"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessel Velmo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TesselVelmo'
failures=0
fail() { echo "installer test: $*" >&2; failures=$((failures + 1)); }

# What of ours the prefix holds: files and folders by name, and the uninstall key.
ours() {
    find "$drive" \( -iname '*velmo*' -o -iname '*tessel*' \) -print 2>/dev/null | sort
    wine reg query "$key" >/dev/null 2>&1 && echo "registry: $key"
    return 0
}

before="$(ours)"
[ -z "$before" ] || { echo "installer test: the prefix holds files of ours before the install:" >&2; echo "$before" >&2; exit 1; }

# The installer (and later the uninstaller, which runs from a copy of itself) ends after
# starting its work in another process: wineserver -w waits for all of them.
wine "$setup" /S || fail "the installer ended with exit code $?"
wineserver -w

for file in "Tessel Velmo.exe" velmo.exe tessel-velmo.ico LICENSE.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "not installed: $folder/$file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry: $shortcut"
query="$(wine reg query "$key" 2>/dev/null | tr -d '\r')" || fail "no uninstall key: $key"
for value in DisplayName DisplayVersion UninstallString QuietUninstallString DisplayIcon InstallLocation Publisher; do
    grep -q "^ *$value " <<< "$query" || fail "the uninstall key has no $value"
done
grep -q "DisplayVersion *REG_SZ *$version\$" <<< "$query" || fail "the uninstall key's version is not $version: $query"

printed="$(wine 'C:\Program Files\Tessel Velmo\velmo.exe' --version | tr -d '\r')" \
    || fail "the installed velmo.exe --version ended with exit code $?"
grep -qF "$version" <<< "$printed" || fail "the installed velmo.exe --version printed \"$printed\", not version $version"

wine 'C:\Program Files\Tessel Velmo\uninstall.exe' /S || fail "the uninstaller ended with exit code $?"
wineserver -w

left="$(ours)"
[ -z "$left" ] || fail "left after the uninstall: $left"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "installer test: installed, ran velmo.exe $version, uninstalled, nothing left"

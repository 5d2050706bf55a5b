#!/usr/bin/env bash
# Builds for Windows (scripts/build-windows.sh) and makes the installer
# build-windows/tessel-velmo-<version>-setup.exe (or in $BUILD_WINDOWS_DIR) with Debian's NSIS:
# the editor, velmo.exe, the icon, the licence, a Start-menu entry and an uninstaller listed in
# Add/Remove Programs. Installs NSIS and icoutils when they are missing. Prints the installer's
# path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BUILD_WINDOWS_DIR:-$root/build-windows}"
staging="$out/installer"

missing=()
for p in nsis icoutils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update >&2
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

# Without the editor (with_editor=0) the installer holds velmo.exe alone.
with_editor=1
targets=(velmo)
[ "$with_editor" = 0 ] || targets+=(TesselVelmo)
"$root/scripts/build-windows.sh" --target "${targets[@]}" >&2

version="$(sed -n 's/^project(TesselVelmo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "package-windows.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
config=RelWithDebInfo
velmo="$out/cli/velmo_artefacts/$config/velmo.exe"
editor="$out/source/TesselVelmo_artefacts/$config/Tessel Velmo.exe"

rm -rf "$staging"
mkdir -p "$staging"
# The programs without their debugging information, which is most of their size.
x86_64-w64-mingw32-strip -o "$staging/velmo.exe" "$velmo"
defines=(-DVELMO_EXE="$staging/velmo.exe")
if [ "$with_editor" != 0 ]; then
    x86_64-w64-mingw32-strip -o "$staging/editor.exe" "$editor"
    defines+=(-DEDITOR_EXE="$staging/editor.exe")
fi
# The icon from the artwork's own sizes; 256 pixels stays a PNG inside the .ico, as Windows
# reads it.
icons=()
for size in 16 24 32 48 64 128; do icons+=("$root/resources/icons/tessel-velmo-$size.png"); done
icotool -c -o "$staging/tessel-velmo.ico" "${icons[@]}" -r "$root/resources/icons/tessel-velmo-256.png"
# NSIS shows the licence page as plain text, which wants Windows' line endings.
sed 's/$/\r/' "$root/LICENSE" > "$staging/LICENSE.txt"

setup="$out/tessel-velmo-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUTFILE="$setup.part" -DICON="$staging/tessel-velmo.ico" \
    -DLICENSE_FILE="$staging/LICENSE.txt" "${defines[@]}" "$root/packaging/windows/tessel-velmo.nsi" >&2
mv "$setup.part" "$setup"
echo "$setup"

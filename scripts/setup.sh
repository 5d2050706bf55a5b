#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building, testing and running.
set -euo pipefail
packages=(build-essential cmake pkg-config ccache clang libclang-rt-14-dev juce-modules-source libgtest-dev libexpat1-dev xvfb xauth imagemagick fonts-dejavu-core xdotool x11-utils openbox python3)
# The desktop's file chooser, which the chooser tests drive.
packages+=(zenity)
# Making and checking the Debian package (scripts/package.sh, its install test).
packages+=(dpkg-dev lintian desktop-file-utils appstream man-db bash-completion)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

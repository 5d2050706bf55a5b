#!/usr/bin/env bash
# Cross-builds velmo.exe, the editor and the test programs for 64-bit Windows into build-windows/ (or
# $BUILD_WINDOWS_DIR), with Debian's MinGW-w64 and JUCE module sources. Installs what is missing;
# the libraries Debian ships no MinGW build of (libpng, libjpeg-turbo, expat, GoogleTest) are
# built once from Debian's own sources into build-windows/deps/, which later runs reuse.
# Arguments go to "cmake --build" (e.g. --target velmo).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BUILD_WINDOWS_DIR:-$root/build-windows}"
deps="$out/deps"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="$(nproc)"

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev cmake ccache lld dpkg-dev juce-modules-source libgtest-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# JUCE's juce_Time.cpp uses __DATE__; without this ccache would never reuse its object.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}time_macros"

# apt with a configuration of its own under deps/, which adds the source lines (deb-src) of the
# machine's Debian mirrors: "apt-get source" then works without changing the system's lists.
private_apt() {
    local apt="$deps/apt"
    if [ ! -f "$apt/apt.conf" ]; then
        mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
        local list
        for list in /etc/apt/sources.list.d/*.sources; do
            [ -f "$list" ] || continue
            awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
                "$list" >> "$apt/sources.list.d/debian-src.sources"
        done
        if [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$apt/sources.list"
        fi
        touch "$apt/sources.list"
        cat > "$apt/apt.conf.part" <<EOF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "$(id -un)";
EOF
        mv "$apt/apt.conf.part" "$apt/apt.conf"
    fi
    APT_CONFIG="$apt/apt.conf" "$@"
}

# Unpacks Debian's source of a package into deps/src/<package>, Debian's patches applied, and
# prints its folder. A mirror can list a version it no longer holds: older ones are tried next.
debian_source() {
    local package="$1" src="$deps/src/$1"
    if [ ! -f "$src/.unpacked" ]; then
        [ -f "$deps/apt/.updated" ] || { private_apt apt-get -q update >&2 && touch "$deps/apt/.updated"; }
        rm -rf "$src" "$src.download"
        mkdir -p "$src.download"
        local version fetched=""
        for version in $(private_apt apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV -u); do
            if (cd "$src.download" && private_apt apt-get -q source --download-only "$package=$version" >&2); then
                fetched="$version"
                break
            fi
            rm -f "$src.download"/*
        done
        [ -n "$fetched" ] || { echo "Could not fetch Debian's source of $package" >&2; exit 1; }
        # apt checked the files against the signed lists already; dpkg-source's own check of the .dsc
# needs Debian's keyring, which the machine need not have, and only warns without it.
(cd "$src.download" && dpkg-source -x ./*.dsc tree > ../$1.unpack.log 2>&1)
        mv "$src.download/tree" "$src"
        rm -rf "$src.download"
        echo "$fetched" > "$src/.unpacked"
    fi
    echo "$src"
}

# Builds and installs one library into the prefix with the toolchain, once: a stamp names what
# it was built from, and another toolchain file rebuilds it.
stamp_of() { echo "$(sha256sum "$toolchain" | cut -c1-16) $(x86_64-w64-mingw32-g++-posix -dumpversion)"; }
cmake_library() {
    local name="$1" source="$2"; shift 2
    local stamp="$prefix/.built-$name"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stamp_of)" ]; then
        return
    fi
    echo "Building $name for Windows from $source" >&2
    rm -rf "$deps/build/$name"
    cmake -S "$source" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DVELMO_WINDOWS_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
    cmake --build "$deps/build/$name" -j"$jobs" >/dev/null
    cmake --install "$deps/build/$name" >/dev/null
    stamp_of > "$stamp"
}

# A header rewritten unchanged would still make everything that includes it compile again.
install_if_changed() { cmp -s "$1" "$2" || cp "$1" "$2"; }

mkdir -p "$prefix"
cmake_library png "$(debian_source libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
jpeg_source="$(debian_source libjpeg-turbo)"
cmake_library jpeg "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF
# JUCE's JPEG reader asks for libjpeg's internals too.
install_if_changed "$jpeg_source/jpegint.h" "$prefix/include/jpegint.h"
# Windows' rpcndr.h declares libjpeg's "boolean" already, and libjpeg then leaves its own typedef
# out, which JUCE's JPEG reader names: this jpeglib.h, found first, declares it and goes on to
# libjpeg's own.
mkdir -p "$prefix/include-first"
printf '%s\n' '/* libjpeg skips this typedef when rpcndr.h came first; JUCE names it. */' \
    'typedef unsigned char boolean;' '#include_next <jpeglib.h>' > "$prefix/include-first/jpeglib.h.part"
install_if_changed "$prefix/include-first/jpeglib.h.part" "$prefix/include-first/jpeglib.h"
rm -f "$prefix/include-first/jpeglib.h.part"
expat_source="$(debian_source expat)/expat"
# Debian's security fixes to expat 2.5.0 test "XML_DTD == 1", as later versions define it, but
# this version's CMake template defines XML_DTD without a value, which only its autotools build
# did not: give it the value.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_source/expat_config.h.cmake"
cmake_library expat "$expat_source" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
cmake_library googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELMO_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Without arguments: velmo, the editor and the test programs that build for Windows.
[ $# -gt 0 ] || set -- --target velmo TesselVelmo model_tests store_quit_tests gui_tests
cmake --build "$out" -j"$jobs" "$@"

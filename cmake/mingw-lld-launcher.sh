#!/bin/sh
# Runs a MinGW gcc link command with lld as its linker. Debian's MinGW gcc is built with GNU ld's
# path fixed and ignores -fuse-ld=lld, but it takes its collect2 from the folders given with -B:
# the one here hands the link to lld, which takes the MinGW flavour from gcc's "-m i386pep".
here="$(cd "$(dirname "$0")" && pwd)"
exec "$@" -B"$here/mingw-lld/"

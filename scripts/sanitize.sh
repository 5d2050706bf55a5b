#!/usr/bin/env bash
# The sanitizer run: builds everything with clang in Debug under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (or $SANITIZE_BUILD_DIR), runs every test
# suite there, then replays each fuzz target's corpus once (no new fuzzing).
# With --build-only it builds, prints the build folder and stops.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/setup.sh" >&2
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVELMO_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
if [ "${1:-}" = "--build-only" ]; then
    echo "$build"
    exit 0
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
(cd "$build" && ctest --output-on-failure)

for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    echo "== replaying the corpus of $name"
    find "$root/fuzz/corpus/$name" -type f -print0 | xargs -0 -r "$target" >/dev/null 2>"$build/$name.replay.log" \
        || { cat "$build/$name.replay.log"; exit 1; }
done

#!/usr/bin/env bash
# The sanitizer run, in two stages with a build folder each.
# - Memory: builds everything with clang in Debug under AddressSanitizer and
#   UndefinedBehaviorSanitizer into build-sanitize/ (or $SANITIZE_BUILD_DIR), runs every test
#   suite there, then replays each fuzz target's corpus once (no new fuzzing).
# - Threads: builds the suites and the programs under ThreadSanitizer into build-tsan/ (or
#   $TSAN_BUILD_DIR), runs every test suite there, then one `velmo upgrade --online` against a
#   firmware server on 127.0.0.1, which must end with the simulated unit's `sim: flashed` line.
#   Races wholly inside JUCE are listed, each with its reason, in tests/tsan.supp.
# With --build-only it builds the memory stage, prints its build folder and stops.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SANITIZE_BUILD_DIR:-$root/build-sanitize}"
tsanBuild="${TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="$(nproc)"
"$root/scripts/setup.sh" >&2

stage() { echo "== $1 ($(date -u +%H:%M:%S), load $(cut -d' ' -f1-3 /proc/loadavg))" >&2; }

stage "memory stage: building"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVELMO_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j"$jobs" >&2
if [ "${1:-}" = "--build-only" ]; then
    echo "$build"
    exit 0
fi

stage "memory stage: tests"
(
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    # The model cases one per process; the GUI and application suites one process each. A GUI
    # case run alone leaves LeakSanitizer reports inside the X libraries that JUCE loads and
    # unloads again, whose stacks are gone by then and cannot be told apart from ours.
    cd "$build"
    ctest --output-on-failure -j"$jobs" -E '^(gui|app)\.'
    "$root/tests/with-own-display.sh" tests/gui_tests
    "$root/tests/with-own-display.sh" tests/app_tests

    for target in "$build"/fuzz/fuzz_*; do
        [ -x "$target" ] || continue
        name="$(basename "$target")"
        echo "== replaying the corpus of $name"
        find "$root/fuzz/corpus/$name" -type f -print0 | xargs -0 -r "$target" >/dev/null 2>"$build/$name.replay.log" \
            || { cat "$build/$name.replay.log"; exit 1; }
    done
)

stage "thread stage: building"
CC=clang CXX=clang++ cmake -S "$root" -B "$tsanBuild" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DVELMO_SANITIZE_THREAD=ON >/dev/null
cmake --build "$tsanBuild" -j"$jobs" >&2

# Any race ends the process with a failure, so a test or command that races fails.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp:print_suppressions=0"
stage "thread stage: tests"
(cd "$tsanBuild" && ctest --output-on-failure -j"$jobs")

stage "thread stage: an online upgrade"
"$root/scripts/online-upgrade-check.sh" "$tsanBuild/cli/velmo_artefacts/Debug/velmo"
stage "done"

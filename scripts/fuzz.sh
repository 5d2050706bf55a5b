#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer) into
# build-sanitize/ (or $SANITIZE_BUILD_DIR) and runs each for SECONDS (default 60). New inputs go
# to build-sanitize/fuzz-corpus/<target>/; copy the ones worth keeping into fuzz/corpus/<target>/.
# A finding stops its target and leaves the input as build-sanitize/fuzz-findings/<target>/crash-*.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$("$root/scripts/sanitize.sh" --build-only)"
status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    work="$build/fuzz-corpus/$name"
    findings="$build/fuzz-findings/$name"
    mkdir -p "$work" "$findings"
    dict=()
    [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
    echo "== $name: ${seconds} s"
    nice "$target" "${dict[@]}" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$name" || status=1
done
exit $status

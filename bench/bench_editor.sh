#!/usr/bin/env bash
# The editor as a user starts it: the time from exec to its first painted main window, its
# peak resident memory, and the CPU it uses over 10 s of idling, with where the wake-ups go;
# then the same idling once the monitor and Verify have been opened and closed.
# Usage: bench_editor.sh APP [IDLE_SECONDS]; needs an X display (scripts/bench.sh runs it
# under Xvfb) and xdotool.
set -euo pipefail
app="$1"
idle="${2:-10}"
scratch="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# CPU time of all the process's threads in nanoseconds.
cpu_ns() { awk '{ sum += $1 } END { print sum }' /proc/"$pid"/task/*/schedstat; }
# One line per thread: its name and how often it has gone to sleep and been woken since it began.
wakeups() {
    for t in /proc/"$pid"/task/*; do
        printf '%s\t%s\n' "$(cat "$t/comm")" "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status")"
    done
}

# Settings and the single-instance hand-over file go to a folder of our own.
export VELMO_SETTINGS_ROOT="$scratch/settings" TMPDIR="$scratch" VELMO_REPORT_FIRST_PAINT=1
# Starts the editor and waits for its first paint. A launch hands over to an instance already
# running (another run of the tests, say) and quits: then it is tried again a little later.
launch() {
    start=$(date +%s.%N)
    "$app" 2>"$scratch/stderr" &
    pid=$!
    for _ in $(seq 300); do
        painted=$(sed -n 's/^Tessel Velmo: first paint at //p' "$scratch/stderr")
        [ -n "$painted" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -INT "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    pid=""
    return 1
}
painted=""
for attempt in 1 2 3; do
    launch && break
    [ "$attempt" -lt 3 ] && sleep 10
done
if [ -z "$painted" ]; then
    echo "bench_editor: the editor painted no window (is another instance running?)" >&2
    exit 1
fi

# Idle: what start-up left to do is done by now; the pointer rests away from the window (Xvfb
# starts it in the middle of the screen, over the window) and nobody touches anything.
# Prints the CPU and the wake-ups over IDLE_SECONDS, each line starting with $1.
idling() {
    xdotool mousemove 0 0
    sleep 2
    local cpu0 cpu1
    cpu0=$(cpu_ns)
    wakeups >"$scratch/wake0"
    sleep "$idle"
    cpu1=$(cpu_ns)
    wakeups >"$scratch/wake1"
    awk -v d="$((cpu1 - cpu0))" -v s="$idle" -v what="$1CPU over $idle s of idling" \
        'BEGIN { printf "  %-58s: %.1f ms (%.3f%% of a core)\n", what, d / 1e6, d / 1e7 / s }'
    # Threads are matched by position: the process makes none while it idles.
    paste "$scratch/wake0" "$scratch/wake1" | awk -F'\t' -v s="$idle" -v what="$1wake-ups per second while idling" '
        { n = $4 - $2; total += n; if (n > 0) per = per (per == "" ? "" : ", ") sprintf("%s %.1f", $1, n / s) }
        END { printf "  %-58s: %.1f (%s)\n", what, total / s, per == "" ? "none" : per }'
}

# The first window with this title that shows, waited for; empty when none came.
shown_window() {
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
}
# Waits until no window with this title shows.
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

peak_kb=$(awk '/^VmHWM/ { print $2 }' /proc/"$pid"/status)
echo "bench_editor: the editor under Xvfb"
awk -v a="$start" -v b="$painted" 'BEGIN { printf "  %-58s: %.0f ms\n", "exec to first painted main window", (b - a) * 1000 }'
awk -v kb="$peak_kb" 'BEGIN { printf "  %-58s: %.1f MiB\n", "peak resident memory", kb / 1024 }'
idling ""

# The monitor (M) and Verify (its button in the command row), each closed again with Escape.
editor=$(shown_window '^Tessel Velmo')
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key --window "$editor" m
monitor=$(shown_window '^Keyboard Monitor$')
xdotool mousemove --window "$editor" 377 441 click 1
verify=$(shown_window '^Verify$')
if [ -z "$monitor" ] || [ -z "$verify" ]; then
    echo "bench_editor: the monitor or Verify did not open" >&2
    exit 1
fi
sleep 1
# Keys go where JUCE's focus is: a click into each window's text gives it the focus first.
# Verify, opened last, lies over the monitor.
# A key sent while the window is still taking the focus can be lost: tried again until it closes.
close_window() {
    for _ in 1 2 3; do
        xdotool mousemove --window "$1" 100 150 click 1
        sleep 0.3
        xdotool key --window "$1" Escape
        gone "$2" && return 0
    done
    return 1
}
if ! close_window "$verify" '^Verify$' || ! close_window "$monitor" '^Keyboard Monitor$'; then
    echo "bench_editor: the monitor or Verify did not close" >&2
    exit 1
fi
idling "after Monitor and Verify, "

#!/bin/sh
# Start-up time (launch until the window is mapped) and peak memory of tavlin against the
# minimal Qt program, side by side, under Xvfb. Usage:
#   xvfb-run -a -s "-screen 0 1024x768x24" bench/startup.sh [build-dir] [runs]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-10}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK"
unset DBUS_SESSION_BUS_ADDRESS
# A stored account and an unreachable proxy: no prompt, and the update check fails at once.
"$BUILD/tools/demo/tavlin-demo-settings" --proxy-port 1

measure() { # name, window title, command...
    name="$1"; title="$2"; shift 2
    total=0; peak=0; i=0
    while [ "$i" -lt "$RUNS" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 &
        pid=$!
        until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do :; done
        end=$(date +%s%N)
        sleep 0.5 # let it settle before reading the high-water mark
        hwm=$(sed -n 's/^VmHWM:[^0-9]*\([0-9]*\).*/\1/p' "/proc/$pid/status")
        kill "$pid"; wait "$pid" 2>/dev/null || true
        total=$((total + (end - start) / 1000000))
        [ "$hwm" -gt "$peak" ] && peak=$hwm
        i=$((i + 1))
    done
    echo "$name: mean start-up $((total / RUNS)) ms over $RUNS runs, peak memory $((peak / 1024)) MiB ($peak kB)"
}

measure minimal Minimal "$BUILD/bench/tavlin-minimal" "$ROOT/assets/skin/main_fond.png"
measure tavlin Tavlin "$BUILD/src/tavlin"

#!/bin/sh
# Start-up time (launch until the window is mapped) and peak memory of tavlin against the
# minimal Qt program, side by side, under Xvfb. Usage:
#   xvfb-run -a -s "-screen 0 1024x768x24" bench/startup.sh [build-dir] [runs]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-10}"
WORK="$(mktemp -d)"
export XDG_CONFIG_HOME="$WORK"
# No session bus and no autolaunch of one: the tray goes straight to the X tray protocol.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
# A stored account and an unreachable proxy: no prompt, and the update check fails at once.
"$BUILD/tools/demo/tavlin-demo-settings" --proxy-port 1

# Window mappings are read from one long-lived X client: polling the server with a new client
# per check wears it out over many runs.
stdbuf -oL xev -root -event substructure >"$WORK/events" 2>/dev/null &
XEV=$!
trap 'kill $XEV 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 0.5
maps() { grep -c MapNotify "$WORK/events" || true; }

measure() { # name, command...
    name="$1"; shift
    total=0; peak=0; i=0
    while [ "$i" -lt "$RUNS" ]; do
        before=$(maps)
        start=$(date +%s%N)
        "$@" >"$WORK/$name.log" 2>&1 &
        pid=$!
        tries=0
        until [ "$(maps)" -gt "$before" ]; do
            tries=$((tries + 1))
            [ "$tries" -lt 20000 ] || { echo "$name: no window" >&2; cat "$WORK/$name.log" >&2; exit 1; }
        done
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

measure minimal "$BUILD/bench/tavlin-minimal" "$ROOT/assets/skin/main_fond.png"
measure minimal+label "$BUILD/bench/tavlin-minimal" "$ROOT/assets/skin/main_fond.png" --label
measure tavlin "$BUILD/src/tavlin"

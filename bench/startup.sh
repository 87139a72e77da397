#!/bin/sh
# Start-up time (launch until the window is mapped) and peak memory of tavlin against the
# minimal Qt program showing a line of text, in alternating pairs so that both see the same
# machine, on a private session bus as on a desktop. Usage:
#   xvfb-run -a -s "-screen 0 1024x768x24" bench/startup.sh [build-dir] [pairs]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-15}"
if [ -z "${TAVLIN_BENCH_BUS:-}" ]; then
    TAVLIN_BENCH_BUS=1 exec dbus-run-session -- "$0" "$BUILD" "$RUNS"
fi
WORK="$(mktemp -d)"
export XDG_CONFIG_HOME="$WORK" XDG_DATA_HOME="$WORK/data"
# A stored account and an unreachable proxy: no prompt, and the update check fails at once.
"$BUILD/tools/demo/tavlin-demo-settings" --proxy-port 1

# Window mappings are read from one long-lived X client: polling the server with a new client
# per check wears it out over many runs.
stdbuf -oL xev -root -event substructure >"$WORK/events" 2>/dev/null &
XEV=$!
trap 'kill $XEV 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 0.5
maps() { grep -c MapNotify "$WORK/events" || true; }

once() { # name, command...: appends "ms kB" to $WORK/name
    name="$1"; shift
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
    echo "$(((end - start) / 1000000)) $hwm" >>"$WORK/$name"
}

median() { # file, column
    sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

i=0
while [ "$i" -lt "$RUNS" ]; do
    once minimal "$BUILD/bench/tavlin-minimal" "$ROOT/assets/skin/main_fond.png" --label
    once tavlin "$BUILD/src/tavlin"
    i=$((i + 1))
done
for name in minimal tavlin; do
    echo "$name: median start-up $(median "$WORK/$name" 1) ms, median peak memory $(median "$WORK/$name" 2) kB over $RUNS runs"
done
awk -v a="$(median "$WORK/tavlin" 1)" -v b="$(median "$WORK/minimal" 1)" \
    -v c="$(median "$WORK/tavlin" 2)" -v d="$(median "$WORK/minimal" 2)" \
    'BEGIN { printf "ratio: start-up %.2f, peak memory %.2f\n", a / b, c / d }'

#!/bin/sh
# The rate test's figure against curl's average speed for the same file from the same
# simulator, throttled to 1, 10 and 100 Mbit/s (median of the runs, taken in turns). Usage:
#   bench/rate.sh [build-dir] [runs]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-5}"
RATE_HOST="$(sed -n 's/^#define TAVLIN_RATE_HOST "\(.*\)"/\1/p' "$BUILD/generated/base/buildconstants.h")"
WORK="$(mktemp -d)"
SIM=""
trap '[ -n "$SIM" ] && kill $SIM 2>/dev/null; rm -rf "$WORK"' EXIT

# Middle value of a file of numbers, one per line.
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-10s %10s %12s %12s %8s\n' "Mbit/s" "set Ko/s" "Tavlin Ko/s" "curl Ko/s" "gap %"
for mbit in 1 10 100; do
    bytes=$((mbit * 125000))
    "$BUILD/sim/tavlin-sim" --port 0 --rate "$bytes" >"$WORK/sim.out" &
    SIM=$!
    PORT=""
    for _ in $(seq 1 50); do
        PORT="$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/sim.out")"
        [ -n "$PORT" ] && break
        sleep 0.1
    done
    [ -n "$PORT" ] || { echo "the simulator did not start" >&2; exit 1; }

    # The simulator builds its test file on the first request: keep that out of the figures.
    curl -s -o /dev/null -x "127.0.0.1:$PORT" "http://$RATE_HOST/4096.rnd"
    : >"$WORK/ours"; : >"$WORK/curl"
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        QT_QPA_PLATFORM=offscreen "$BUILD/bench/tavlin-ratebench" --port "$PORT" >>"$WORK/ours" 2>"$WORK/bench.log" ||
            { cat "$WORK/bench.log" >&2; exit 1; }
        curl -s -o /dev/null -x "127.0.0.1:$PORT" -w '%{speed_download}\n' "http://$RATE_HOST/4096.rnd" |
            awk '{ printf "%d\n", $1 / 1024 }' >>"$WORK/curl"
        i=$((i + 1))
    done
    kill $SIM; wait $SIM 2>/dev/null || true; SIM=""
    ours=$(median "$WORK/ours"); theirs=$(median "$WORK/curl")
    gap=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.1f", (a - b) * 100 / b }')
    printf '%-10s %10s %12s %12s %8s\n' "$mbit" "$((bytes / 1024))" "$ours" "$theirs" "$gap"
done

#!/bin/bash
# Runs each fuzz target for a set time or a set number of inputs and prints, per target, the
# inputs executed, the time, the rate and whether it found anything. Usage:
#   bench/fuzz.sh [-t seconds | -r runs] [build-dir] [target...]
# The build folder is configured with clang and TAVLIN_FUZZ=ON when it holds no build yet.
# Corpora grow in <build>/fuzz/corpus/<target>, findings land in <build>/fuzz/findings and the
# full output of each run in <build>/fuzz/logs. The exit code is 0 only without findings.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH=120
RUNS=""
while getopts "t:r:" opt; do
    case "$opt" in
    t) SECONDS_EACH="$OPTARG" ;;
    r) RUNS="$OPTARG" ;;
    *) echo "usage: $0 [-t seconds | -r runs] [build-dir] [target...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
BUILD="${1:-$ROOT/build-fuzz}"
[ $# -gt 0 ] && shift
ONLY=("$@")

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DTAVLIN_FUZZ=ON -DTAVLIN_SKIN_TOOL=OFF >/dev/null
fi
MANIFEST="$BUILD/fuzz/targets.txt"
[ -f "$MANIFEST" ] || { echo "$BUILD was not configured with TAVLIN_FUZZ=ON" >&2; exit 2; }

wanted() {
    [ ${#ONLY[@]} -eq 0 ] && return 0
    local t
    for t in "${ONLY[@]}"; do [ "$t" = "$1" ] && return 0; done
    return 1
}

TARGETS=()
while IFS=$'\t' read -r name _; do
    wanted "$name" && TARGETS+=("$name")
done <"$MANIFEST"
[ ${#TARGETS[@]} -gt 0 ] || { echo "no such target" >&2; exit 2; }
cmake --build "$BUILD" --target "${TARGETS[@]}" -j"$(nproc)" >/dev/null

# ASan's default 256 MB quarantine, churned by the page-sized allocations, lets a long run's
# memory climb towards libFuzzer's 2 GB limit; 64 MB still catches a use after free.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64}"
LIMIT=(-max_total_time="$SECONDS_EACH")
[ -n "$RUNS" ] && LIMIT=(-runs="$RUNS")
mkdir -p "$BUILD/fuzz/logs" "$BUILD/fuzz/findings"
printf '%-26s %12s %8s %9s  %s\n' target inputs seconds exec/s finding
status=0
while IFS=$'\t' read -r -a fields; do
    name="${fields[0]}"
    wanted "$name" || continue
    maxlen="${fields[1]}"
    dict="${fields[2]}"
    seeds=("${fields[@]:3}")
    corpus="$BUILD/fuzz/corpus/$name"
    log="$BUILD/fuzz/logs/$name.log"
    mkdir -p "$corpus"
    args=("${LIMIT[@]}" -max_len="$maxlen" -timeout=10 -print_final_stats=1
        -artifact_prefix="$BUILD/fuzz/findings/$name-")
    [ "$dict" != "-" ] && args+=(-dict="$dict")
    start=$(date +%s.%N)
    rc=0
    "$BUILD/fuzz/$name" "${args[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1 || rc=$?
    end=$(date +%s.%N)
    # libFuzzer's own figures; its "Done" line is missing after a finding.
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$inputs" ] || inputs=$(sed -n 's/^Done \([0-9]*\) runs in.*/\1/p' "$log" | tail -1)
    [ -n "$inputs" ] || inputs=0
    secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", b - a }')
    rate=$(awk -v n="$inputs" -v s="$secs" 'BEGIN { printf "%.0f", (s > 0 ? n / s : n) }')
    finding=none
    if [ "$rc" -ne 0 ]; then
        finding="$(grep -m1 -o 'Test unit written to .*' "$log" | sed 's/Test unit written to //')"
        [ -n "$finding" ] || finding="exit $rc, see $log"
        status=1
    fi
    printf '%-26s %12s %8s %9s  %s\n' "$name" "$inputs" "$secs" "$rate" "$finding"
done <"$MANIFEST"
exit $status

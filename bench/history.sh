#!/bin/sh
# The line history at ten years of daily readings and 3,650 rate tests: the history window's
# opening (chart and table, offscreen), one recording and the store's size. Usage:
#   bench/history.sh [build-dir] [runs]
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-21}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# The benchmark makes its store in a folder of its own; the user's data folder stays out of it.
XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK" QT_QPA_PLATFORM=offscreen \
    "$BUILD/bench/tavlin-historybench" "$RUNS"

#!/bin/sh
# The three figures of the test loop, measured on clones of this repository's HEAD:
#   full   scripts/test.sh in a fresh clone, with an empty compiler cache
#   warm   scripts/test.sh in a second fresh clone, with the cache the first one left
#   quick  scripts/test.sh --quick in that clone, after touching one file of src/line
# The cache is one of this run's own: neither the developer's cache nor its build folders are
# used or changed. Takes about 20 minutes on 2 cores. Usage: bench/devloop.sh [file to touch]
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TOUCHED="${1:-src/line/featurespage.cpp}"
WORK="$(mktemp -d /tmp/tavlin-devloop.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
export CCACHE_DIR="$WORK/ccache"

# run <name> <clone> <test.sh arguments...>: prints the seconds, stops on a failing run.
run()
{
    _name="$1"
    _clone="$2"
    shift 2
    _start="$(date +%s.%N)"
    if ! (cd "$_clone" && scripts/test.sh "$@") >"$WORK/$_name.log" 2>&1; then
        tail -40 "$WORK/$_name.log"
        echo "$_name: the test command failed" >&2
        exit 1
    fi
    _end="$(date +%s.%N)"
    awk -v n="$_name" -v a="$_start" -v b="$_end" 'BEGIN { printf "%-6s %7.1f s\n", n, b - a }'
}

git clone -q "$ROOT" "$WORK/first"
run full "$WORK/first"
git clone -q "$ROOT" "$WORK/second"
run warm "$WORK/second"
# The developer's folder is built once, then one file changes.
(cd "$WORK/second" && scripts/test.sh --quick) >"$WORK/quick-build.log" 2>&1
touch "$WORK/second/$TOUCHED"
run quick "$WORK/second" --quick
echo "compiler cache of the run:"
ccache --show-stats

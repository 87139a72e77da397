#!/bin/sh
# Installs what is missing, then builds and runs the tests.
#   scripts/test.sh           the whole suite, twice: built by gcc with warnings as errors, then
#                             by clang with AddressSanitizer and UndefinedBehaviorSanitizer (plus
#                             the fuzz targets replaying their seeds); what both runs left behind
#                             and printed is then scanned for the test passwords
#   scripts/test.sh --quick   an incremental build in the developer's folder (build/), then the
#                             unit and window tests only
# Every test runs in a home of its own (tests/hermetic.sh); ctest -L <label> picks a label.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
. scripts/buildenv.sh
JOBS="$(nproc)"

scripts/install-deps.sh

# A temporary folder of the run's own, so that whatever a test leaves behind can be told apart;
# removed however the run ends. Like /tmp: the Dovecot harness runs helpers as other users.
RUN_TMP="$(mktemp -d /tmp/tavlin-tests.XXXXXX)"
trap 'rm -rf "$RUN_TMP"' EXIT
trap 'exit 130' INT TERM
chmod 1777 "$RUN_TMP"

if [ "$1" = "--quick" ]; then
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$JOBS"
    TMPDIR="$RUN_TMP" ctest --test-dir build --output-on-failure -j"$JOBS" -L 'unit|window'
    exit 0
fi

# The homes of the tests stay until the scan.
export TAVLIN_KEEP_HOMES=1

mkdir -p "$RUN_TMP/gcc" "$RUN_TMP/sanitize"
chmod 1777 "$RUN_TMP/gcc" "$RUN_TMP/sanitize"

# No debug information in this stage: the sanitizer stage has the line tables its traces need.
configure build-test -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTAVLIN_WERROR=ON -DTAVLIN_UNITY=ON
cmake --build build-test -j"$JOBS"
TMPDIR="$RUN_TMP/gcc" ctest --test-dir build-test --output-on-failure -j"$JOBS"

# Neither the benchmarks nor the package of an instrumented build.
CC=clang CXX=clang++ configure build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DTAVLIN_UNITY=ON \
    -DTAVLIN_SANITIZE=ON -DTAVLIN_FUZZ=ON -DTAVLIN_SKIN_TOOL=OFF -DTAVLIN_BENCH=OFF
cmake --build build-sanitize -j"$JOBS"
ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
TMPDIR="$RUN_TMP/sanitize" \
    ctest --test-dir build-sanitize --output-on-failure -j"$JOBS"

python3 tests/secrets/scan.py tests/secrets/test-passwords.txt "$RUN_TMP" \
    build-test/Testing/Temporary/LastTest.log build-sanitize/Testing/Temporary/LastTest.log

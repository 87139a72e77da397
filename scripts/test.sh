#!/bin/sh
# Installs what is missing, then runs the whole test suite twice: built with warnings as errors,
# then built by clang with AddressSanitizer and UndefinedBehaviorSanitizer (plus the fuzz
# targets replaying their seeds). After the first run, what the tests left behind and printed is
# scanned for the test passwords.
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
JOBS="$(nproc)"

scripts/install-deps.sh

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLIN_WERROR=ON
cmake --build build-test -j"$JOBS"
# A temporary folder of its own, so that whatever a test leaves behind can be told apart.
RUN_TMP="$(mktemp -d /tmp/tavlin-tests.XXXXXX)"
# Like /tmp: the Dovecot harness runs helpers as other users.
chmod 1777 "$RUN_TMP"
TMPDIR="$RUN_TMP" ctest --test-dir build-test --output-on-failure -j"$JOBS"
python3 tests/secrets/scan.py tests/secrets/test-passwords.txt "$RUN_TMP" \
    build-test/Testing/Temporary/LastTest.log
rm -rf "$RUN_TMP"

CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVLIN_SANITIZE=ON -DTAVLIN_FUZZ=ON -DTAVLIN_SKIN_TOOL=OFF
cmake --build build-sanitize -j"$JOBS"
ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-sanitize --output-on-failure -j"$JOBS"

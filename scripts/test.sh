#!/bin/sh
# Installs what is missing, builds with warnings as errors and runs the whole test suite; then
# scans what the tests left behind and printed for the test passwords.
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

#!/bin/sh
# Several passes of the unread-mail checker against a private Dovecot, under valgrind's leak
# check. Exit code 0 only when valgrind reports no error and no definite or indirect leak.
# Usage: bench/mailcheck-valgrind.sh <build-dir> [passes]   (root: the Dovecot harness needs it)
set -e
BUILD="${1:?build directory}"
PASSES="${2:-3}"
HERE="$(cd "$(dirname "$0")" && pwd)"
LOG="$(mktemp /tmp/tavlin-valgrind.XXXXXX)"
set +e
QT_QPA_PLATFORM=offscreen valgrind --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --error-exitcode=99 \
    --suppressions="$HERE/valgrind.supp" --log-file="$LOG" \
    "$BUILD/bench/tavlin-mailcheck-bench" --leak-passes "$PASSES"
STATUS=$?
set -e
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable" "$LOG" || true
if [ "$STATUS" -ne 0 ]; then
    echo "valgrind found problems (exit $STATUS); full log: $LOG" >&2
    exit 1
fi
rm -f "$LOG"

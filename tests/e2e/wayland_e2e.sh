#!/bin/sh
# End to end under a Wayland compositor: Weston's headless backend on a socket of this test's
# own, a private session bus with a panel's notifier watcher, and the program's windows on
# QT_QPA_PLATFORM=wayland. Usage: wayland_e2e.sh <wayland test> <fake watcher>
set -u
TEST="$1"
WATCHER="$2"
WORK="$(mktemp -d)"
WESTON=""
PANEL=""
trap 'kill $PANEL $WESTON 2>/dev/null; rm -rf "$WORK"' EXIT
: "${XDG_RUNTIME_DIR:?a runtime folder of the test's own}"
SOCKET="tavlin-wayland-$$"

weston --backend=headless-backend.so --socket="$SOCKET" --idle-time=0 --width=1024 --height=768 \
    >"$WORK/weston.log" 2>&1 &
WESTON=$!
i=0
while [ $i -lt 100 ] && [ ! -S "$XDG_RUNTIME_DIR/$SOCKET" ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -S "$XDG_RUNTIME_DIR/$SOCKET" ]; then
    echo "FAIL: Weston did not start"
    cat "$WORK/weston.log"
    exit 1
fi

"$WATCHER" >"$WORK/watcher.log" 2>&1 &
PANEL=$!
sleep 0.3
WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland "$TEST"
status=$?
if [ $status -eq 0 ] && ! grep -q '^registered ' "$WORK/watcher.log"; then
    echo "FAIL: the icon never registered with the panel's watcher"
    cat "$WORK/watcher.log"
    status=1
fi
exit $status

#!/bin/sh
# End to end under a Wayland compositor: Weston's headless backend on a socket of this test's
# own, a private session bus with a panel's notifier watcher, and the program's windows on
# QT_QPA_PLATFORM=wayland. Usage: wayland_e2e.sh <wayland test> <fake watcher>
set -u
. "$(dirname "$0")/wait.sh"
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
if ! wait_for "[ -S '$XDG_RUNTIME_DIR/$SOCKET' ]" 50; then
    echo "FAIL: Weston did not start"
    cat "$WORK/weston.log"
    exit 1
fi

"$WATCHER" >"$WORK/watcher.log" 2>&1 &
PANEL=$!
# The watcher's name on the bus before the program asks for it.
wait_for "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q 'boolean true'" 50
WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland "$TEST"
status=$?
if [ $status -eq 0 ] && ! grep -q '^registered ' "$WORK/watcher.log"; then
    echo "FAIL: the icon never registered with the panel's watcher"
    cat "$WORK/watcher.log"
    status=1
fi
exit $status

#!/bin/sh
# End to end on a session bus: the program starts before the panel (as at logon), then a
# StatusNotifierWatcher with a host appears; the program's icon must register with it.
# Usage: sni_e2e.sh <tavlin> <demo-settings> <fake watcher>  (inside xserver.sh and dbus-run-session)
set -u
. "$(dirname "$0")/wait.sh"
TAVLIN="$1"
DEMO_SETTINGS="$2"
WATCHER="$3"
WORK="$(mktemp -d)"
APP=""
PANEL=""
trap 'kill $APP $PANEL 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK"

"$DEMO_SETTINGS" --proxy-port 1
QT_QPA_PLATFORM=xcb "$TAVLIN" >"$WORK/tavlin.log" 2>&1 &
APP=$!
# Started in full, its main window shown, before the panel comes.
if ! wait_for "xdotool search --onlyvisible --name '^Tavlin\$'" 100; then
    echo "FAIL: the main window never showed"
    cat "$WORK/tavlin.log"
    exit 1
fi
"$WATCHER" >"$WORK/watcher.log" 2>&1 &
PANEL=$!

if ! wait_for "grep -q '^registered ' '$WORK/watcher.log'" 100; then
    echo "FAIL: the icon never registered with the late notifier watcher"
    cat "$WORK/watcher.log" "$WORK/tavlin.log"
    exit 1
fi
echo "the icon registered with a watcher that appeared after start"
echo PASS

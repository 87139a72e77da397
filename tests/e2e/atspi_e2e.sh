#!/bin/sh
# End to end for screen readers: the program under Xvfb with an accessibility bus of the test's
# own (on the private session bus of dbus-run-session), its main window read through AT-SPI.
# Usage: atspi_e2e.sh <tavlin> <demo-settings> <atspi_tree.py>  (inside xserver.sh and dbus-run-session)
set -u
. "$(dirname "$0")/wait.sh"
TAVLIN="$1"
DEMO_SETTINGS="$2"
TREE="$3"
WORK="$(mktemp -d)"
APP=""
LAUNCHER=""
trap 'kill $APP $LAUNCHER 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

case "${DBUS_SESSION_BUS_ADDRESS:-}" in
*no-bus*) echo "FAIL: not on a private session bus (run inside dbus-run-session)"; exit 1 ;;
esac

# The accessibility bus, started here, on this session bus only.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/launcher.log" 2>&1 &
LAUNCHER=$!
wait_for "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'" 50

"$DEMO_SETTINGS" --proxy-port 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$TAVLIN" >"$WORK/tavlin.log" 2>&1 &
APP=$!

# The system's Python, which holds python3-pyatspi.
if ! /usr/bin/python3 "$TREE"; then
    echo "--- tavlin log"
    cat "$WORK/tavlin.log"
    echo "--- at-spi bus launcher log"
    cat "$WORK/launcher.log"
    exit 1
fi

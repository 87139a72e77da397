#!/bin/sh
# One program per settings folder, under a real X server with an XEmbed tray (trayer): a second
# start brings the first one's window back out of the tray and leaves with status 0, adding no
# tray icon; of two starts at the same moment one stays; a socket left by a killed run does not
# block the next start, nor does another user's file put in its place (said once on stderr).
# Usage: instance_e2e.sh <tavlin executable> <demo-settings executable>   (run inside xserver.sh)
set -u
TAVLIN="$1"
DEMO_SETTINGS="$2"
WORK="$(mktemp -d)"
APP=""
OTHER=""
PANEL=""
trap 'kill $APP $OTHER $PANEL 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; tail -n 20 "$WORK"/*.log; exit 1; }

# XEmbed only: with no session bus Qt talks to the X tray directly.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
export XDG_CONFIG_HOME="$WORK"
export QT_QPA_PLATFORM=xcb
"$DEMO_SETTINGS" --proxy-port 1

. "$(dirname "$0")/wait.sh"

trayer --edge bottom --align center --widthtype pixel --width 120 --height 32 \
    --SetDockType false --transparent false >"$WORK/trayer.log" 2>&1 &
PANEL=$!
icons() { xwininfo -root -tree | grep -A8 '"panel": ("panel" "trayer")' | grep -c '("tavlin" "Tavlin")'; }
visible() { xdotool search --onlyvisible --name '^Tavlin$'; }
running() { kill -0 "$1" 2>/dev/null; }
wait_for "xwininfo -root -tree | grep -q '\"panel\": (\"panel\" \"trayer\")'" 100 || fail "no tray"

# The first start, its window hidden to the tray by its hide button.
"$TAVLIN" >"$WORK/first.log" 2>&1 &
APP=$!
wait_for visible 100 || fail "the first start showed no window"
wait_for "[ \$(icons) -eq 1 ]" 100 || fail "the first start's icon did not dock"
MAIN="$(visible | head -1)"
xdotool mousemove --window "$MAIN" --sync 245 18 click 1
wait_for "! visible" 50 || fail "the hide button did not hide the window"

# A second start from the menu: it leaves, and the first one's window comes back.
"$TAVLIN" >"$WORK/second.log" 2>&1 &
OTHER=$!
wait_for "! running $OTHER" 50 || fail "the second start did not leave"
wait "$OTHER"
[ $? -eq 0 ] || fail "the second start left with another status than 0"
OTHER=""
wait_for visible 50 || fail "the second start did not bring the window back"
running "$APP" || fail "the first start is gone"
[ "$(icons)" -eq 1 ] || fail "$(icons) tray icons"
echo "a second start brings the hidden window back and leaves with status 0"

# Killed: its socket stays behind; two starts at the same moment, one stays.
kill -KILL "$APP"
wait "$APP" 2>/dev/null
ls "$XDG_RUNTIME_DIR"/tavlin-*.socket >/dev/null 2>&1 || fail "no socket left by the killed run"
"$TAVLIN" >"$WORK/one.log" 2>&1 &
APP=$!
"$TAVLIN" >"$WORK/two.log" 2>&1 &
OTHER=$!
wait_for "! running $APP || ! running $OTHER" 50 || fail "two programs run on the same settings"
if running "$APP"; then
    LEFT=$OTHER
else
    LEFT=$APP
    APP=$OTHER
fi
wait "$LEFT"
[ $? -eq 0 ] || fail "the start that gave way left with another status than 0"
OTHER=""
wait_for visible 100 || fail "the start that stayed shows no window"
wait_for "[ \$(icons) -eq 1 ]" 100 || fail "not one tray icon"
echo "of two starts at once, one stays, after a run whose socket was left behind"
kill "$APP"
wait "$APP" 2>/dev/null

# Another user's file where the socket goes: refused, the program starts all the same.
if [ "$(id -u)" -eq 0 ]; then
    SOCKET="$(ls "$XDG_RUNTIME_DIR"/tavlin-*.socket | head -1)"
    rm -f "$SOCKET"
    echo intruder >"$SOCKET"
    chown nobody "$SOCKET"
    "$TAVLIN" >"$WORK/refused.log" 2>&1 &
    APP=$!
    wait_for visible 100 || fail "the program did not start beside another user's file"
    [ "$(grep -c 'un second lancement ne sera pas reconnu' "$WORK/refused.log")" -eq 1 ] ||
        fail "the refusal was not said once"
    [ "$(cat "$SOCKET")" = intruder ] || fail "another user's file was changed"
    echo "another user's file in the socket's place is refused, said once, and the program runs"
fi
echo PASS

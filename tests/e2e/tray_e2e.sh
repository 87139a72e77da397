#!/bin/sh
# End to end under a real X server: the program starts before the panel (as at logon) and its
# icon docks in the XEmbed tray (trayer) once that appears, a left click shows the main
# window, a right click opens the tray menu, and the icon comes back when the panel restarts.
# Usage: tray_e2e.sh <tavlin executable> <demo-settings executable>   (run inside xserver.sh)
set -u
TAVLIN="$1"
DEMO_SETTINGS="$2"
WORK="$(mktemp -d)"
trap 'kill $APP $PANEL 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; xwininfo -root -tree | head -40; exit 1; }

# XEmbed only: with no session bus (and none autolaunched) Qt talks to the X tray directly.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
export XDG_CONFIG_HOME="$WORK"

PANEL=""

# Hidden at start (tray mode), an account stored so no prompt opens, no proxy reachable.
"$DEMO_SETTINGS" --proxy-port 1
QT_QPA_PLATFORM=xcb "$TAVLIN" >"$WORK/tavlin.log" 2>&1 &
APP=$!

. "$(dirname "$0")/wait.sh"

# The main window shows at start (no AutoStart), with no tray yet.
wait_for "xdotool search --onlyvisible --name '^Tavlin\$'" 100 || fail "main window never showed"
MAIN="$(xdotool search --onlyvisible --name '^Tavlin$' | head -1)"

# The panel comes up after the program.
trayer --edge bottom --align center --widthtype pixel --width 120 --height 32 \
    --SetDockType false --transparent false >"$WORK/trayer.log" 2>&1 &
PANEL=$!

# The icon is embedded when trayer's tray holds a child window of ours.
ICON=""
find_icon() {
    ICON="$(xdotool search --classname 'tavlin' 2>/dev/null | while read -r w; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$WIDTH" -le 32 ] && [ "$HEIGHT" -le 32 ] && [ "$WIDTH" -gt 1 ] && echo "$w"
    done | head -1)"
    [ -n "$ICON" ]
}
wait_for find_icon 100 || fail "the tray icon was not embedded"
echo "icon window $ICON, docked in a tray that appeared after start"

# Only now that the tray is known to be up: its hide button (236,10 in the window) hides it.
xdotool mousemove --window "$MAIN" --sync 245 18 click 1
wait_for "! xdotool search --onlyvisible --name '^Tavlin\$'" 50 || fail "the hide button did not hide the window"

eval "$(xdotool getwindowgeometry --shell "$ICON")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool click 1
wait_for "xdotool search --onlyvisible --name '^Tavlin\$'" 50 || fail "left click did not show the main window"
echo "left click shows the main window"

BEFORE="$(xdotool search --onlyvisible --classname 'tavlin' | wc -l)"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool click 3
wait_for "[ \$(xdotool search --onlyvisible --classname 'tavlin' | wc -l) -gt $BEFORE ]" 50 ||
    fail "right click did not open the menu"
echo "right click opens the tray menu"
xdotool key Escape

# The panel restarts: the icon docks again in the new tray.
kill $PANEL; wait $PANEL 2>/dev/null
trayer --edge bottom --align center --widthtype pixel --width 120 --height 32 \
    --SetDockType false --transparent false >"$WORK/trayer2.log" 2>&1 &
PANEL=$!
docked() { xwininfo -root -tree | grep -A8 '"panel": ("panel" "trayer")' | grep -q '("tavlin" "Tavlin")'; }
wait_for docked 100 || fail "the icon did not come back after the panel restarted"
echo "the icon comes back after the panel restarts"

# The stored passwords are nowhere readable: not in the settings, not in what the program printed.
kill $APP; wait $APP 2>/dev/null
SECRETS="$(dirname "$0")/../secrets"
python3 "$SECRETS/scan.py" "$SECRETS/test-passwords.txt" "$WORK" || fail "a password is readable"
echo PASS

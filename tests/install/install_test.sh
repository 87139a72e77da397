#!/bin/sh
# Tavlin installed as a desktop application: `cmake --install` into a temporary DESTDIR, the
# desktop entry, the metadata and the icons validated, the installed program started from the
# prefix (its main window shows, a line window with the archive option writes its file from the
# installed template into the user's folder, the history window opens from its module), then the
# Debian package built and listed.
# Usage (inside xserver.sh):
#   install_test.sh <build dir> <cmake> <cpack> <tavlin-sim> <tavlin-demo-settings>
set -u
BUILD="$1"
CMAKE="$2"
CPACK="$3"
SIM="$4"
DEMO_SETTINGS="$5"
WORK="$(mktemp -d)"
SIM_PID=""
APP=""
trap 'kill $APP $SIM_PID 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/../e2e/wait.sh"

ROOT="$WORK/root"
PREFIX="$ROOT/usr/local"
DESTDIR="$ROOT" "$CMAKE" --install "$BUILD" --prefix /usr/local >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install"; }

SHARE="$PREFIX/share"
DESKTOP="$SHARE/applications/tavlin.desktop"
METAINFO="$SHARE/metainfo/org.tavlin.tavlin.metainfo.xml"
[ -x "$PREFIX/bin/tavlin" ] || fail "no executable in bin"
[ -f "$PREFIX/lib/tavlin/tavlin-history.so" ] || fail "no history module in lib/tavlin"
[ -f "$SHARE/tavlin/template.html" ] || fail "no archive template in the data folder"
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli validate"
# The entry names what was installed: the program, its icon; the metadata names the entry.
grep -qx 'Exec=tavlin' "$DESKTOP" || fail "Exec is not the installed program's name"
grep -qx 'Icon=tavlin' "$DESKTOP" || fail "Icon is not the installed icon's name"
grep -q '<launchable type="desktop-id">tavlin.desktop</launchable>' "$METAINFO" ||
    fail "the metadata does not launch tavlin.desktop"

SIZES="16 22 24 32 48 64 128 256"
for size in $SIZES; do
    icon="$SHARE/icons/hicolor/${size}x${size}/apps/tavlin.png"
    got="$(identify -format '%wx%h %m' "$icon" 2>&1)"
    [ "$got" = "${size}x${size} PNG" ] || fail "icon ${size}: $got"
done
DOUBLED="16 24 32 64 128"
for size in $DOUBLED; do
    icon="$SHARE/icons/hicolor/${size}x${size}@2/apps/tavlin.png"
    got="$(identify -format '%wx%h %m' "$icon" 2>&1)"
    [ "$got" = "$((size * 2))x$((size * 2)) PNG" ] || fail "icon ${size}@2: $got"
done
[ "$(ls "$SHARE/icons/hicolor" | wc -l)" -eq 13 ] || fail "unexpected icon sizes: $(ls "$SHARE/icons/hicolor")"
echo "installed files valid"

# The installed program, started from somewhere else with a fresh home: no session bus (no
# tray; the main window shows), the simulator as its proxy, the archive option on.
HOME="$WORK/home"
export HOME XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus"
mkdir -p "$XDG_CONFIG_HOME/Tavlin" "$WORK/elsewhere"
# shellcheck disable=SC2046 # one name per word
sh "$(dirname "$0")/../../sim/make-ca.sh" "$WORK/tls" $(sed -n 's/^TAVLIN_[A-Z]*_HOST:STRING=//p' "$BUILD/CMakeCache.txt") ||
    fail "no certificate authority"
"$SIM" --port 0 --tls-dir "$WORK/tls" >"$WORK/sim.out" 2>&1 &
SIM_PID=$!
wait_for "grep -q '127\.0\.0\.1:[0-9]' '$WORK/sim.out'" 50 || fail "the simulator did not start"
PORT="$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/sim.out" | head -1)"
printf '[Tavlin]\nOptions\\Archivage=true\n' >"$XDG_CONFIG_HOME/Tavlin/Tavlin.conf"
"$DEMO_SETTINGS" --proxy-port "$PORT" --extra-ca "$WORK/tls/ca.pem" || fail "demo settings"
grep -q 'Archivage=true' "$XDG_CONFIG_HOME/Tavlin/Tavlin.conf" || fail "archive option not stored"

cd "$WORK/elsewhere" || fail "cd"
QT_QPA_PLATFORM=xcb "$PREFIX/bin/tavlin" >"$WORK/tavlin.log" 2>&1 &
APP=$!
wait_for "xdotool search --onlyvisible --name '^Tavlin\$'" 100 || fail "main window never showed"
MAIN="$(xdotool search --onlyvisible --name '^Tavlin$' | head -1)"
echo "main window shows"
# The line button sits at 244,70 (63 x 62) in the main window.
xdotool mousemove --window "$MAIN" --sync 275 101 click 1
ARCHIVES="$HOME/Documents/Caractéristiques de ligne"
wait_for "ls '$ARCHIVES' | grep -q '^[0-9]*-[0-9]*-[0-9]*\.html\$'" 100 ||
    { cat "$WORK/tavlin.log"; fail "no archive written in $ARCHIVES"; }
ARCHIVE="$(ls "$ARCHIVES"/*-*-*.html | head -1)"
# Filled from the installed template: its heading, no placeholder left but the offer's.
grep -q '<h1>Caract' "$ARCHIVE" || fail "the archive is not made from the template"
grep -q '\$tel_number\|\$NRA\|\$date' "$ARCHIVE" && fail "placeholders left in the archive"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "the installed program wrote into its working folder"
echo "archive written: $ARCHIVE"
# The history window comes from its module, found from the installed program's folder; the
# button sits at 24,434 (100 x 22) in the line window.
LINE="$(xdotool search --onlyvisible --name '^Tavlin - Caractéristiques de lignes$' | head -1)"
[ -n "$LINE" ] || fail "no line window"
xdotool mousemove --window "$LINE" --sync 74 445 click 1
wait_for "xdotool search --onlyvisible --name '^Tavlin - Historique de la ligne\$'" 100 ||
    { cat "$WORK/tavlin.log"; fail "the history window never showed"; }
echo "history window shows"
kill $APP
APP=""
cd "$WORK" || fail "cd"

# The Debian package: the same files under /usr, dependencies from the linked libraries.
"$CPACK" -G DEB -B "$WORK/package" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack -G DEB"; }
DEB="$(ls "$WORK/package"/tavlin_*.deb 2>/dev/null | head -1)"
[ -n "$DEB" ] || fail "no tavlin_*.deb"
dpkg-deb -c "$DEB" | awk '{print $6}' >"$WORK/contents"
expect() { grep -qx "$1" "$WORK/contents" || fail "the package lacks $1"; }
expect ./usr/bin/tavlin
expect ./usr/lib/tavlin/tavlin-history.so
expect ./usr/share/applications/tavlin.desktop
expect ./usr/share/metainfo/org.tavlin.tavlin.metainfo.xml
expect ./usr/share/tavlin/template.html
for size in $SIZES; do
    expect "./usr/share/icons/hicolor/${size}x${size}/apps/tavlin.png"
done
for size in $DOUBLED; do
    expect "./usr/share/icons/hicolor/${size}x${size}@2/apps/tavlin.png"
done
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
echo "$DEPENDS" | grep -q 'libqt6widgets6' || fail "dependencies not from the linked libraries: $DEPENDS"
echo "$DEPENDS" | grep -q 'libqt6charts6' || fail "no dependency of the history module: $DEPENDS"
echo "$DEPENDS" | grep -q 'libqt6sql6-sqlite' || fail "no dependency on the SQLite driver: $DEPENDS"
echo "$DEPENDS" | grep -q 'qt6-translations-l10n' || fail "no dependency on the toolkit's French: $DEPENDS"
echo "package $(basename "$DEB"): Depends: $DEPENDS"
echo "PASS"

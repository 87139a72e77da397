#!/bin/sh
# Runs the test twice in a throw-away home: with no session bus at all, then under a private
# session bus holding a fresh keyring, unlocked from standard input.
set -e
test_bin="${1:?test executable}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

"$test_bin" --without-keyring
dbus-run-session -- sh -c 'echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$0"' "$test_bin"

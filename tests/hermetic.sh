#!/bin/sh
# Runs one test in a home of its own: its own HOME, XDG folders and runtime folder, no display
# and session and system bus addresses that lead nowhere, so that no test reads or writes the user's
# settings, keyring or desktop. A test that needs a bus, a keyring or a display starts its own.
# Usage: hermetic.sh <command> [arguments]
# With TAVLIN_KEEP_HOMES set, the home stays for the caller to scan and remove.
home="$(mktemp -d "${TMPDIR:-/tmp}/tavlin-home.XXXXXX")" || exit 1
[ -n "${TAVLIN_KEEP_HOMES:-}" ] || trap 'rm -rf "$home"' EXIT
trap 'exit 143' INT TERM
mkdir -m 700 "$home/run"
export HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$home/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$home/run/no-system-bus"
# The simulator's certificate authority for this test alone, for the names it serves.
if [ -n "${TAVLIN_TLS_HOSTS:-}" ]; then
    # shellcheck disable=SC2086 # a list of names
    sh "$(dirname "$0")/../sim/make-ca.sh" "$home/tls" $TAVLIN_TLS_HOSTS || exit 1
    export TAVLIN_TEST_TLS="$home/tls"
fi
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE \
    GNOME_KEYRING_CONTROL SSH_AUTH_SOCK XDG_CONFIG_DIRS XDG_DATA_DIRS
"$@"
